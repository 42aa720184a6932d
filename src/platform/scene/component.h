#pragma once
// Components: the behaviour attached to scene objects.
//
// Lifecycle, per component, in this order:
//   created    once, when the object is first active in the hierarchy (at load for objects that
//              load active, at activation for objects that load inactive). All created hooks of
//              a scene load run before the first start hook of that load.
//   onEnable   after created, and whenever the component becomes active and enabled again.
//   start      once, before the component's first physics-step or frame hook.
//   physicsStep / frame / gui   every fixed step / frame / GUI pass while active and enabled.
//   onDisable  when the object leaves the active hierarchy or the component is disabled.
//   removed    once, when the object is removed or its scene unloads.
//
// Frame order (see core/module.h): input and UI events; fixed steps of 0.02 s of scaled time
// (physicsStep hooks, simulation, trigger and collision hooks); frame hooks; routines and
// repeating timers that are due; navigation and animation; drawing (3D, UI, gui hooks);
// deferred removals; a requested scene load. Within one pass, components are called in the
// order they were created (scene file order, then spawn order).
//
// Misuse. A scene that asks for something impossible is told so, once, with the object's path:
//   - what the scene file itself gets wrong and can be seen at load (an unknown type or field, a
//     value of the wrong kind, a path to no object, a value validate() refuses) is a load error
//     naming the file, the place in it and, for a component's values, the object's path; the
//     scene does not load.
//   - what is found wrong during play, where play can go on (a reference the scene left empty,
//     an object without the component it should carry, a re-parenting that would make a cycle),
//     is one warning naming the component and the object's path (warnOnce). It is logged once
//     per component and reference, never every frame, and the call does what it can without it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/time/timer_owner.h"

namespace platform::physics {
class Collider;
struct Collision;
}  // namespace platform::physics

namespace platform::time {
class Routine;
}

namespace platform::scene {

class Object;
struct TypeInfo;

class Component : public time::TimerOwner {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    // The registered type of this component (name, fields, operations).
    const TypeInfo& type() const { return *type_; }

    // The own enabled flag; a disabled component gets no hook calls but its object stays.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Whether the created hook has run: the component takes part in the world from then on.
    bool isCreated() const { return created_; }
    // Whether the start hook has run.
    bool isStarted() const { return started_; }

    // Starts a timed routine owned by this component: its first step runs now, its waits count
    // scaled game time, and it ends when this component's object is removed or the scene
    // unloads. The routine may belong to another component (the owner only decides its life).
    void startRoutine(time::Routine routine);
    // Calls the registered operation `op` of this component after `first` seconds and then every
    // `period` seconds of scaled time, until cancelled. Each call schedules its own series.
    // An unknown operation name logs an error and schedules nothing.
    void invokeRepeating(std::string_view op, float first, float period);
    // Calls the registered operation once after `delay` seconds.
    void invoke(std::string_view op, float delay);
    // Cancels every pending series of `op`, or of every operation when no name is given.
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    // Calls a registered operation by name now; returns false when there is none.
    bool callOperation(std::string_view op) override;
    // The object's path, for error lines.
    std::string ownerPath() const override;
    // Reports a misuse found during play: "warning: <type> on <path>: <reference> <problem>",
    // the first time `reference` is reported by this component; later reports of it are dropped.
    void warnOnce(std::string_view reference, std::string_view problem) const;

    // Hooks called by the engine. Override what you need.
    virtual void created() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void physicsStep() {}
    virtual void frame() {}
    virtual void gui() {}
    virtual void triggerEnter(physics::Collider&) {}
    virtual void triggerStay(physics::Collider&) {}
    virtual void triggerLeave(physics::Collider&) {}
    virtual void collisionEnter(const physics::Collision&) {}
    virtual void removed() {}

    // Checks the values scene data gave this component; "" when fine, else what was expected
    // ("size: expected non-negative values"). The loader reports it with the file and place.
    virtual std::string validate() const { return {}; }

private:
    friend class Object;
    friend class Scene;
    friend class TypeRegistry;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool removedDone_ = false;
    // Whether the enabled hook ran last (so enable/disable hooks alternate strictly).
    bool enabledHookState_ = false;
    // The per-pass hooks this component's type overrides (reflect.h HookBits).
    uint32_t hookBits_ = ~0u;
    size_t liveIndex_ = 0;  // place in the scene's live list
    mutable std::vector<std::string> warned_;  // the references warnOnce has reported
};

}  // namespace platform::scene
