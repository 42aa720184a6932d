#pragma once
// The physics module: owns the world, steps it in each fixed step (after the components'
// physicsStep hooks) and delivers trigger and collision hooks after each step. The world
// forgets the objects of a scene when it unloads, except those kept across loads.

#include <memory>

#include "platform/core/module.h"
#include "platform/physics/world.h"

namespace platform::physics {

// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and Joint
// under those names. The program calls it once at start-up; calling it again does nothing.
void registerPhysicsComponents();

class PhysicsModule : public core::Module {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    const char* name() const override { return "physics"; }
    void countLive(core::LiveCounts& counts) const override;
    World& world() { return *world_; }

    void sceneLoaded(scene::Scene& scene) override;
    void sceneStarted(scene::Scene& scene) override;
    void sceneUnloading(scene::Scene& scene) override;
    void physicsStep(float seconds) override;

private:
    std::unique_ptr<World> world_;
};

}  // namespace platform::physics
