#pragma once
// The engine: one game thread that owns the clock, the routine scheduler, the current scene,
// the preference store and the modules, and runs frames in the order of module.h.
//
// One engine runs at a time; the service functions (time::now, store::getInt, scene::active,
// physics queries, ...) reach it as the current engine while it lives.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/module.h"
#include "platform/time/clock.h"
#include "platform/time/scheduler.h"

namespace platform::scene {
class Scene;
class SceneManager;
}  // namespace platform::scene

namespace platform::store {
class PrefStore;
}

namespace platform::app {

struct Settings;

class Engine {
public:
    // `settings` and `prefs` may be null in engine tests that need neither.
    Engine(std::shared_ptr<const Settings> settings, std::shared_ptr<store::PrefStore> prefs,
           std::string contentDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    void addModule(std::unique_ptr<Module> module);
    template <class M> M* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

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
    const Settings& settings() const;
    const std::string& contentDir() const { return contentDir_; }
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    // Called at the end of each frame, after removals and before a scene load (input scripts
    // and the state dump hook in here).
    std::function<void()> onFrameEnd;

private:
    void runFixedSteps();
    void callHooks(uint32_t hookBit, void (scene::Component::*hook)());

    time::Clock clock_;
    time::Scheduler scheduler_;
    std::shared_ptr<const Settings> settings_;
    std::shared_ptr<store::PrefStore> prefs_;
    std::string contentDir_;
    std::unique_ptr<scene::Scene> scene_;
    bool setUpPending_ = false;  // the scene's first start hooks have not run yet
    std::unique_ptr<scene::SceneManager> scenes_;
    std::vector<std::unique_ptr<Module>> modules_;
};

// The settings of the current engine (the defaults when none runs).
const Settings& settings();

}  // namespace platform::app
