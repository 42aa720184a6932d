#include "platform/render/render_module.h"

#include <filesystem>

#include "platform/app/engine.h"
#include "platform/app/settings.h"
#include "platform/gui/gui.h"
#include "platform/gui/gui_renderer.h"
#include "platform/input/bindings.h"
#include "platform/input/devices.h"
#include "platform/render/camera.h"
#include "platform/render/event_pump.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/services/log.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/ui_renderer.h"

namespace platform::render {
namespace {

const app::Settings& currentSettings() {
    static const app::Settings defaults;
    app::Engine* engine = app::Engine::current();
    return engine ? engine->settings() : defaults;
}

input::DeviceSettings deviceSettings(const app::Settings::Input& in) {
    return {float(in.lookSensitivity), in.invertLook, float(in.gamepadDeadZone)};
}

}  // namespace

struct RenderModule::Parts {
    input::Devices devices;
    input::Bindings bindings;
    ui::PointerInput pointers;
    EventPump pump{devices, bindings, pointers};
    SceneRenderer scene;
    ui::UiRenderer ui{ui::Font::shared()};
    gui::GuiRenderer gui;

    explicit Parts(const app::Settings& s)
        : devices(deviceSettings(s.input)), bindings(s.input.bindings) {}
};

RenderModule::RenderModule() {
    const app::Settings& settings = currentSettings();
    parts_ = std::make_unique<Parts>(settings);
    if (!Window::current()) {
        error_ = "no window is open";
        return;
    }
    error_ = startRenderers();
    if (!error_.empty()) {
        log::error("renderer: " + error_);
        return;
    }
    ready_ = true;
}

RenderModule::~RenderModule() = default;

std::string RenderModule::startRenderers() {
    if (auto error = parts_->scene.init(); !error.empty()) return error;
    if (auto error = parts_->ui.init(); !error.empty()) return error;
    return parts_->gui.init();
}

void RenderModule::sceneUnloading(scene::Scene&) {
    parts_->bindings.forgetHeld();
    parts_->pointers.forgetAll();
    if (ready_) parts_->scene.forgetScene();
}

void RenderModule::beginFrame() {
    gui::clearRecordedBoxes();
    Window* window = Window::current();
    if (!ready_ || !window) return;
    parts_->pump.poll(*window);
    Resolution wanted;
    if (Screen::takePendingResolution(wanted)) {
        if (wanted.fullscreen != window->fullscreen()) window->setFullscreen(wanted.fullscreen);
        if (!wanted.fullscreen) window->resize(wanted.width, wanted.height);
    }
    parts_->devices.frame(time::unscaledDeltaTime());
    stats_ = {};
}

void RenderModule::draw() {
    Window* window = Window::current();
    app::Engine* engine = app::Engine::current();
    if (!ready_ || !window || !engine || !engine->scene()) return;
    window->frame().bind();
    int w = window->pixelWidth(), h = window->pixelHeight();
    scene::Scene& scene = *engine->scene();
    stats_.drawCalls += parts_->scene.draw(scene, Camera::main(), w, h);
    stats_.drawCalls += parts_->ui.draw(scene, w, h);
    stats_.uiQuads = int(parts_->ui.batcher().quads().quadCount());
    stats_.staticBatches = int(parts_->scene.staticBatch().chunks().size());
    window->frame().markDrawn();
}

void RenderModule::drawGui() {
    Window* window = Window::current();
    if (!ready_ || !window) return;
    stats_.drawCalls += parts_->gui.draw(window->pixelWidth(), window->pixelHeight());
}

void RenderModule::endFrame() {
    Window* window = Window::current();
    if (!ready_ || !window) return;
    if (parts_->pump.screenshotRequested()) saveNumberedScreenshot();
    window->present();
    lastStats_ = stats_;
}

void RenderModule::saveNumberedScreenshot() {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(log::filePath()).parent_path();
    fs::path file;
    do {
        file = folder / ("screenshot-" + std::to_string(++screenshotNumber_) + ".png");
    } while (fs::exists(file));
    saveScreenshot(file.string());
}

}  // namespace platform::render
