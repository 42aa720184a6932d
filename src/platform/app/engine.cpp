#include "platform/app/engine.h"

#include "platform/app/settings.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"

namespace platform::app {
namespace {
Engine*& currentEngine() {
    static Engine* engine = nullptr;
    return engine;
}
}  // namespace

Engine* Engine::current() { return currentEngine(); }

Engine::Engine(std::shared_ptr<const Settings> settings, std::shared_ptr<store::PrefStore> prefs,
               std::string contentDir)
    : settings_(std::move(settings)), prefs_(std::move(prefs)), contentDir_(std::move(contentDir)) {
    currentEngine() = this;
    time::Clock::current() = &clock_;
    time::currentScheduler() = &scheduler_;
    store::currentPrefStore() = prefs_.get();
    scenes_ = std::make_unique<scene::SceneManager>(*this, contentDir_);
}

Engine::~Engine() {
    if (scene_) {
        for (auto& m : modules_) m->sceneUnloading(*scene_);
        scene_->unload();
        scene_.reset();
    }
    scene::currentScene() = nullptr;
    scheduler_.clear();
    modules_.clear();
    if (store::currentPrefStore() == prefs_.get()) store::currentPrefStore() = nullptr;
    if (time::currentScheduler() == &scheduler_) time::currentScheduler() = nullptr;
    if (time::Clock::current() == &clock_) time::Clock::current() = nullptr;
    if (currentEngine() == this) currentEngine() = nullptr;
}

const Settings& Engine::settings() const {
    static const Settings defaults;
    return settings_ ? *settings_ : defaults;
}

const Settings& settings() {
    static const Settings defaults;
    Engine* e = Engine::current();
    return e ? e->settings() : defaults;
}

void Engine::addModule(std::unique_ptr<Module> module) {
    modules_.push_back(std::move(module));
    if (scene_) {
        modules_.back()->sceneLoaded(*scene_);
        modules_.back()->sceneStarted(*scene_);
        if (!setUpPending_) modules_.back()->sceneSetUp(*scene_);
    }
}

void Engine::setScene(std::unique_ptr<scene::Scene> next) {
    std::vector<std::shared_ptr<scene::Object>> kept;
    if (scene_) {
        for (auto& m : modules_) m->sceneUnloading(*scene_);
        kept = scene_->unload();
    }
    scene_ = std::move(next);
    scene::currentScene() = scene_.get();
    if (!scene_) return;
    for (auto& k : kept) scene_->adopt(std::move(k));
    for (auto& m : modules_) m->sceneLoaded(*scene_);
    scene_->finishLoading();
    for (auto& m : modules_) m->sceneStarted(*scene_);
    setUpPending_ = true;
}

void Engine::callHooks(uint32_t hookBit, void (scene::Component::*hook)()) {
    scene_->forEachLive(hookBit, [hook](scene::Component& c) { (c.*hook)(); });
}

void Engine::runFixedSteps() {
    while (clock_.nextFixedStep()) {
        scene_->runPendingStarts();
        for (auto& m : modules_) m->beforePhysicsStep();
        callHooks(scene::kHookPhysicsStep, &scene::Component::physicsStep);
        for (auto& m : modules_) m->physicsStep(time::kFixedStep);
    }
    clock_.endFixedSteps();
}

void Engine::frame(float seconds) {
    clock_.beginFrame(seconds);
    for (auto& m : modules_) m->beginFrame();
    if (scene_) {
        scene_->runPendingStarts();
        if (setUpPending_) {
            setUpPending_ = false;
            for (auto& m : modules_) m->sceneSetUp(*scene_);
        }
        runFixedSteps();
        scene_->runPendingStarts();
        callHooks(scene::kHookFrame, &scene::Component::frame);
        scheduler_.run(clock_.time());
        for (auto& m : modules_) m->afterRoutines(clock_.delta());
        for (auto& m : modules_) m->draw();
        callHooks(scene::kHookGui, &scene::Component::gui);
        for (auto& m : modules_) m->drawGui();
    }
    for (auto& m : modules_) m->endFrame();
    input::State::instance().endFrame();
    if (scene_) scene_->flushRemovals();
    if (onFrameEnd) onFrameEnd();
    scenes_->processRequest();
}

}  // namespace platform::app
