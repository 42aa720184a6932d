#pragma once
// An off-screen window, an engine with an empty scene and the modules of a windowed run in the
// program's order (input, render, UI, GUI): for tests that draw a small scene and read the
// pixels back. Where no GL context can be made the test is
// skipped with the reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/core/settings.h"
#include "platform/gui/gui_module.h"
#include "platform/input/input_module.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_module.h"

namespace testing_support {

// Opens the window for one test and closes it after, giving the screen back its old size.
class ScopedWindow {
public:
    ScopedWindow(int width, int height) : savedWidth_(platform::render::Screen::width()),
                                          savedHeight_(platform::render::Screen::height()) {
#if defined(__SANITIZE_ADDRESS__)
        // LeakSanitizer's scan at exit trips over the software GL driver's idle rasterizer
        // threads; a single-threaded driver draws the same pictures.
        setenv("LP_NUM_THREADS", "0", 0);
#endif
        platform::core::EngineSettings settings;
        settings.window.width = width;
        settings.window.height = height;
        settings.window.vsync = false;
        error_ = platform::render::openWindow(settings);
        // Tests read each frame back after it was presented.
        if (auto* window = platform::render::Window::current()) window->frame().keepFrames(true);
    }
    ~ScopedWindow() {
        platform::render::closeWindow();
        platform::render::Screen::setSize(savedWidth_, savedHeight_);
    }
    ScopedWindow(const ScopedWindow&) = delete;
    ScopedWindow& operator=(const ScopedWindow&) = delete;
    const std::string& error() const { return error_; }

private:
    int savedWidth_, savedHeight_;
    std::string error_;
};

class RenderFixture : public ::testing::Test {
protected:
    // Derived fixtures may change the window size in their constructor.
    int windowWidth = 320, windowHeight = 240;
    // The input settings the windowed modules are built with (bindings a game would give).
    platform::core::EngineSettings::Input input{.bindings = {{"Space", "HUD/Jump"}}};

    void SetUp() override {
        platform::log::setThreshold(platform::log::Level::warning);
        window_ = std::make_unique<ScopedWindow>(windowWidth, windowHeight);
        if (!window_->error().empty()) GTEST_SKIP() << "no GL context here: " << window_->error();
        std::ofstream(content_.file("build.json")) << R"({"scenes": []})";
        // The UI's font is content. A test that sets up twice (to reopen the window) finds it.
        if (!std::filesystem::exists(content_.file("fonts")))
            std::filesystem::create_directory_symlink(VELMOR_SOURCE_CONTENT_DIR "/fonts", content_.file("fonts"));
        engine_ = std::make_unique<platform::app::Engine>(nullptr, content_.path().string());
        engine_->setScene(std::make_unique<platform::scene::Scene>("test", 0));
        // Windowed runs always read the window's events; so do these tests.
        engine_->addModule(std::make_unique<platform::input::InputModule>(
            platform::ui::EventSystem::pointerTarget(), input));
        auto module = std::make_unique<platform::render::RenderModule>();
        module_ = module.get();
        ASSERT_TRUE(module_->ready()) << module_->error();
        engine_->addModule(std::move(module));
        auto ui = std::make_unique<platform::ui::UiModule>();
        ASSERT_TRUE(ui->ready()) << ui->error();
        engine_->addModule(std::move(ui));
        auto gui = std::make_unique<platform::gui::GuiModule>();
        ASSERT_TRUE(gui->ready()) << gui->error();
        engine_->addModule(std::move(gui));
    }
    void TearDown() override {
        engine_.reset();
        window_.reset();
        platform::log::setThreshold(platform::log::Level::info);
    }

    platform::scene::Scene& scene() { return *engine_->scene(); }
    platform::app::Engine& engine() { return *engine_; }
    platform::render::RenderModule& module() { return *module_; }
    const TempFolder& content() const { return content_; }

    // A camera at `position` looking down +z, tagged as the main camera.
    platform::render::Camera* addCamera(platform::Vec3 position = {}, platform::Color background = platform::Color::black()) {
        auto* o = scene().createObject("Camera");
        o->setTag("MainCamera");
        o->setPosition(position);
        auto* cam = o->addComponent<platform::render::Camera>();
        cam->backgroundColor = background;
        return cam;
    }
    platform::render::MeshRenderer* addMesh(const std::string& mesh, platform::Vec3 position,
                                            platform::Color color, bool isStatic = false) {
        auto* o = scene().createObject(mesh);
        o->setPosition(position);
        auto* r = o->addComponent<platform::render::MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        r->isStatic = isStatic;
        return r;
    }
    // Runs one frame and returns it as drawn.
    platform::render::PixelImage drawFrame() {
        engine_->frame(1.0f / 60.0f);
        return platform::render::lastFrame();
    }

private:
    TempFolder content_;
    std::unique_ptr<ScopedWindow> window_;
    std::unique_ptr<platform::app::Engine> engine_;
    platform::render::RenderModule* module_ = nullptr;
};

// Colour tests: which channel clearly leads.
inline bool isReddish(platform::Color c) { return c.r > 0.35f && c.g < 0.15f && c.b < 0.15f; }
inline bool isGreenish(platform::Color c) { return c.g > 0.35f && c.r < 0.15f && c.b < 0.15f; }
inline bool isBlack(platform::Color c) { return c.r < 0.02f && c.g < 0.02f && c.b < 0.02f; }

}  // namespace testing_support
