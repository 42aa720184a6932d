/*
 * Builds an engine with the platform's and the game's components registered, loads scenes into it,
 * and plays them by feeding input straight to the input state and the event system. Both of those
 * are shared by the whole process, so they are reset when a harness is built and again when it
 * goes; two harnesses alive at once would disturb each other. Input calls run no frames
 * themselves, so a test steps the engine when it needs frames to pass.
 */
#include "harness/game_harness.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <unistd.h>

#include "game/game_components.h"
#include "platform/app/platform_components.h"
#include "platform/app/standard_modules.h"
#include "platform/input/input.h"
#include "platform/input/input_module.h"
#include "platform/render/render_module.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_module.h"

namespace testing_support {

namespace fs = std::filesystem;

GameHarness::GameHarness(std::string contentDir, Drawing drawing) {
    platform::log::setThreshold(platform::log::Level::warning);
    platform::app::registerPlatformComponents();
    game::registerComponents();
    platform::input::State::instance().reset();
    platform::ui::EventSystem::reset();
    // The store's file is in this harness's own folder, so no preferences carry over from one
    // harness to the next. The engine shares ownership of the store.
    prefs_ = std::make_shared<platform::store::PrefStore>(
        platform::store::PrefStore::open(temp_.file("prefs.db")));
    engine_ = std::make_unique<platform::app::Engine>(prefs_, contentDir);
    if (drawing == Drawing::inWindow) {
        engine_->addModule(std::make_unique<platform::input::InputModule>(
            platform::ui::EventSystem::pointerTarget(), platform::core::EngineSettings::Input{}));
        engine_->addModule(std::make_unique<platform::render::RenderModule>());
        engine_->addModule(std::make_unique<platform::ui::UiModule>());
    }
    // Headless in both drawing modes: for a window, the modules that need one have already been
    // added above.
    platform::app::addStandardModules(*engine_, /*headless=*/true);
}

GameHarness::~GameHarness() {
    // The engine goes first, so that whatever its teardown leaves in the shared event and input
    // state is wiped by the two resets below.
    engine_.reset();
    platform::ui::EventSystem::reset();
    platform::input::State::instance().reset();
}

void GameHarness::load(std::string_view sceneName) { engine_->scenes().loadNow(sceneName); }
void GameHarness::load(int buildIndex) { engine_->scenes().loadNow(buildIndex); }

void GameHarness::loadJson(const std::string& json, std::string name, int buildIndex) {
    auto& loader = platform::scene::loaderFor(engine_->contentDir());
    engine_->setScene(loader.loadSceneText(json, "(inline " + name + ")", std::move(name), buildIndex));
}

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->frame(dt);
}

// Rounds to the nearest frame, so less than half a frame runs nothing: 0.005 s gives 0.3 + 0.5,
// cut to 0.
void GameHarness::stepSeconds(float seconds) { step(int(seconds / dt + 0.5f)); }

platform::scene::Object* GameHarness::find(std::string_view path) { return scene().find(path); }

platform::scene::Object& GameHarness::at(std::string_view path) {
    auto* o = find(path);
    if (!o) throw std::runtime_error("no object at " + std::string(path));
    return *o;
}

int GameHarness::pointerFor(std::string_view path) const {
    // Derives a pointer number from 1000 to 100999 from the path alone. Press, drag and release of
    // one path thus agree on a pointer with no record kept, and controls with different numbers
    // can be held at once.
    return 1000 + int(std::hash<std::string_view>{}(path) % 100000);
}

void GameHarness::click(std::string_view path) {
    platform::ui::EventSystem::click(at(path), pointerFor(path));
}
void GameHarness::press(std::string_view path) {
    platform::ui::EventSystem::press(at(path), {0, 0}, pointerFor(path));
}
void GameHarness::release(std::string_view path) {
    // Works from the pointer number without looking the object up, so the path must be spelled as
    // it was for press. A wrong path does not throw here, as it does in press and drag.
    platform::ui::EventSystem::release(pointerFor(path), true);
}
void GameHarness::drag(std::string_view path, float fx, float fy) {
    platform::ui::EventSystem::moveTo(at(path), {fx, fy}, pointerFor(path));
}
void GameHarness::setAxis(std::string_view name, float value) {
    platform::input::State::instance().setScriptAxis(name, value);
}
void GameHarness::pressKey(std::string_view key) {
    // Down and up come with no frame between them.
    platform::input::State::instance().pressKey(key);
    platform::input::State::instance().releaseKey(key);
}

std::string GameHarness::text(std::string_view path) {
    auto* t = at(path).getComponent<platform::ui::Text>();
    if (!t) throw std::runtime_error("no text on " + std::string(path));
    return t->text;
}

bool GameHarness::interactable(std::string_view path) {
    auto* b = at(path).getComponent<platform::ui::Button>();
    if (!b) throw std::runtime_error("no button on " + std::string(path));
    return b->interactable;
}

}  // namespace testing_support
