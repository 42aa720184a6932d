#pragma once
// The engine: one game thread that owns the clock, the routine scheduler, the current scene,
// the preference store and the modules, and runs frames in the order of core/module.h.
//
// One engine runs at a time; the service functions (time::now, store::getInt, scene::active,
// physics queries, ...) reach it as the current engine while it lives. Modules are handed what
// they need from the settings when they are built; the engine itself keeps none.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/app_events.h"
#include "platform/core/services.h"
#include "platform/time/clock.h"
#include "platform/core/live_counts.h"
#include "platform/time/scheduler.h"

namespace platform::scene {
class Component;
class Scene;
class SceneManager;
}  // namespace platform::scene

namespace platform::store {
class PrefStore;
}

namespace platform::app {

class Engine : public core::Services {
public:
    // `prefs` may be null in engine tests that need no store.
    Engine(std::shared_ptr<store::PrefStore> prefs, std::string contentDir);
    ~Engine();

    void addModule(std::unique_ptr<core::Module> module);

    // Runs one frame of `seconds` of real time.
    void frame(float seconds);

    // Replaces the current scene now (tests and the scene manager use this; game code requests
    // loads through scene::load, which waits for the end of the frame).
    void setScene(std::unique_ptr<scene::Scene> scene);
    scene::Scene* scene() const { return scene_.get(); }

    time::Clock& clock() { return clock_; }
    time::Scheduler& scheduler() { return scheduler_; }
    scene::SceneManager& scenes() { return *scenes_; }
    store::PrefStore* prefs() const { return prefs_.get(); }

    // Objects, components, routines and timers, and what every module holds alive.
    core::LiveCounts liveCounts() const;

    // Called at the end of each frame, after removals and before a scene load (input scripts
    // and the state dump hook in here).
    std::function<void()> onFrameEnd;

private:
    void runFixedSteps();
    void callHooks(uint32_t hookBit, void (scene::Component::*hook)());

    time::Clock clock_;
    time::Scheduler scheduler_;
    std::shared_ptr<store::PrefStore> prefs_;
    std::unique_ptr<scene::Scene> scene_;
    bool setUpPending_ = false;  // the scene's first start hooks have not run yet
    std::unique_ptr<scene::SceneManager> scenes_;
    // Going to the background checkpoints the store: a phone may kill a hidden app.
    core::AppEventSubscription appEvents_;
};

}  // namespace platform::app
