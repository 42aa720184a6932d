/*
 * Owns the running scene, the modules and the clock, and drives them through each frame in a fixed
 * order. The constructor publishes the services through core::Current and the destructor withdraws
 * them. Scenes change through setScene, which the scene manager calls back; modules hear
 * sceneLoaded, sceneStarted and then, in the next frame, sceneSetUp. Component hooks run between
 * the module calls in frame, and much of the code depends on that order.
 */
#include "platform/app/engine.h"

#include "platform/core/current.h"
#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/detail/scene_passes.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"
#include "platform/time/scheduler.h"

namespace platform::app {

using Passes = scene::detail::ScenePasses;

Engine::Engine(std::shared_ptr<store::PrefStore> prefs, std::string contentDir)
    : core::Services(std::move(contentDir)), prefs_(std::move(prefs)) {
    core::Current<time::Clock>::set(&clock_);
    core::Current<time::Scheduler>::set(&scheduler_);
    input::State::instance().forgetKeyboard();
    core::Current<store::PrefStore>::set(prefs_.get());
    // Reads the folder through this because the parameter of the same name was moved into the base
    // class and may be empty.
    scenes_ = std::make_unique<scene::SceneManager>(
        this->contentDir(), [this](std::unique_ptr<scene::Scene> next) { setScene(std::move(next)); });
    core::Current<scene::SceneManager>::set(scenes_.get());
    appEvents_ = core::AppEventSubscription([this](core::AppEvent event) {
        // The engine can run without a preference store, hence the null test.
        if (event == core::AppEvent::background && prefs_) prefs_->checkpoint();
    });
}

// The scene goes first, while modules and services can still be reached by whatever its unloading
// calls. Scheduled work and modules follow, and the current pointers are withdrawn last. Objects
// that unload hands back are not kept here, unlike in setScene.
Engine::~Engine() {
    if (scene_) {
        for (auto& m : modules_) m->sceneUnloading(*scene_);
        Passes::unload(*scene_);
        scene_.reset();
    }
    core::Current<scene::Scene>::set(nullptr);
    scheduler_.clear();
    modules_.clear();
    core::Current<scene::SceneManager>::clear(scenes_.get());
    core::Current<store::PrefStore>::clear(prefs_.get());
    core::Current<time::Scheduler>::clear(&scheduler_);
    core::Current<time::Clock>::clear(&clock_);
}

// A module added while a scene is running is told what it missed. If set-up is still pending,
// frame will call sceneSetUp for it along with the others, so calling it here too would do it
// twice.
void Engine::addModule(std::unique_ptr<core::Module> module) {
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
        kept = Passes::unload(*scene_);
    }
    // Destroys the old scene, so its unloading must be over and the surviving objects already held
    // in kept.
    scene_ = std::move(next);
    core::Current<scene::Scene>::set(scene_.get());
    if (!scene_) return;
    // Survivors join before the modules hear sceneLoaded, so the modules find them in the new
    // scene.
    for (auto& k : kept) Passes::adopt(*scene_, std::move(k));
    for (auto& m : modules_) m->sceneLoaded(*scene_);
    Passes::finishLoading(*scene_);
    for (auto& m : modules_) m->sceneStarted(*scene_);
    setUpPending_ = true;
}

// Needs a current scene, as it dereferences scene_ without a test; frame makes that test for all
// its callers.
void Engine::callHooks(uint32_t hookBit, void (scene::Component::*hook)()) {
    Passes::forEachLive(*scene_, hookBit, [hook](scene::Component& c) { (c.*hook)(); });
}

void Engine::runFixedSteps() {
    while (clock_.nextFixedStep()) {
        // Repeated in every step, so that a component added during one step is started before the
        // next one calls its physicsStep.
        Passes::runPendingStarts(*scene_);
        for (auto& m : modules_) m->beforePhysicsStep();
        callHooks(scene::kHookPhysicsStep, &scene::Component::physicsStep);
        for (auto& m : modules_) m->physicsStep(time::kFixedStep);
    }
    clock_.endFixedSteps();
}

namespace {

// Counts the object itself and everything below it: a parent with two childless children gives 3.
long countObjects(const scene::Object& o) {
    long n = 1;
    for (const auto& child : o.children()) n += countObjects(*child);
    return n;
}

}  // namespace

core::LiveCounts Engine::liveCounts() const {
    core::LiveCounts counts;
    long objects = 0;
    if (scene_)
        for (const auto& root : scene_->roots()) objects += countObjects(*root);
    counts["objects"] = objects;
    counts["components"] = scene_ ? long(scene_->liveComponentCount()) : 0;
    counts["routines"] = long(scheduler_.routineCount());
    counts["timers"] = long(scheduler_.timerCount());
    // Modules add their own entries to the same map, after the engine's.
    for (const auto& m : modules_) m->countLive(counts);
    return counts;
}

void Engine::frame(float seconds) {
    clock_.beginFrame(seconds);
    for (auto& m : modules_) m->beginFrame();
    if (scene_) {
        Passes::runPendingStarts(*scene_);
        // Happens once for each scene, after the first pending starts and before its first physics
        // step.
        if (setUpPending_) {
            setUpPending_ = false;
            for (auto& m : modules_) m->sceneSetUp(*scene_);
        }
        runFixedSteps();
        // Starts whatever the physics steps have just added, before the frame hooks reach it.
        Passes::runPendingStarts(*scene_);
        callHooks(scene::kHookFrame, &scene::Component::frame);
        scheduler_.run(clock_.time());
        for (auto& m : modules_) m->afterRoutines(clock_.delta());
        for (auto& m : modules_) m->draw();
        callHooks(scene::kHookGui, &scene::Component::gui);
        for (auto& m : modules_) m->drawGui();
    }
    for (auto& m : modules_) m->endFrame();
    input::State::instance().endFrame();
    // Waits until the hooks, drawing and endFrame calls are done, so no pass above loses an object
    // it is still visiting.
    if (scene_) Passes::flushRemovals(*scene_);
    if (onFrameEnd) onFrameEnd();
    // Comes last because a scene change replaces scene_, which everything above uses.
    scenes_->processRequest();
}

}  // namespace platform::app
