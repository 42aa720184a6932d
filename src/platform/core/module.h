#pragma once
// An engine service that takes part in the frame: physics, navigation, animation, audio,
// input, UI and rendering each plug in as one module. The engine calls modules in the order
// they were added, at these points of a frame:
//
//   beginFrame          input and UI events
//   [per fixed step]    beforePhysicsStep, components' physicsStep hooks, physicsStep
//   [frame hooks, then routines and timers]
//   afterRoutines       navigation, animation, audio listener
//   draw                3D view and UI; then components' gui hooks; then drawGui
//   endFrame            present, screenshots
//
// Scene changes: sceneLoaded after a scene's objects are built and their fields set, before
// any created hook; sceneStarted after the created hooks; sceneSetUp in the scene's first frame,
// once its start hooks have run (the game's set-up has switched its objects by then);
// sceneUnloading before the objects go.
//
// settingsChanged: a settings screen changed the values in force during play; a module applies
// what it took from the settings when it was built.
//
// App life (core/app_events.h), raised by the window's event pump during beginFrame:
// enteredBackground (the app is hidden or lost the focus: stop sound, save what must survive
// being killed), enteredForeground (back in front), lowMemory (free what can be rebuilt, and
// log what was freed).

#include "platform/core/live_counts.h"

namespace platform::scene {
class Scene;
}

namespace platform::core {

struct EngineSettings;

class Module {
public:
    virtual ~Module() = default;
    virtual const char* name() const = 0;

    virtual void sceneLoaded(scene::Scene&) {}
    virtual void sceneStarted(scene::Scene&) {}
    virtual void sceneSetUp(scene::Scene&) {}
    virtual void sceneUnloading(scene::Scene&) {}

    virtual void beginFrame() {}
    virtual void beforePhysicsStep() {}
    virtual void physicsStep(float /*seconds*/) {}
    virtual void afterRoutines(float /*seconds*/) {}
    virtual void draw() {}
    virtual void drawGui() {}
    virtual void endFrame() {}

    // Adds what this module holds alive (see live_counts.h).
    virtual void countLive(LiveCounts&) const {}

    virtual void settingsChanged(const EngineSettings&) {}
    virtual void enteredBackground() {}
    virtual void enteredForeground() {}
    virtual void lowMemory() {}
};

}  // namespace platform::core
