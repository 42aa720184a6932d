/*
 * Connects physics to the engine by registering the component types and passing scene events and
 * fixed steps to the world. The module makes its world in the constructor and keeps it until it is
 * destroyed, so the hooks use it without a null check. They hold no logic of their own: the work
 * is done by the object that impl() returns.
 */
#include "platform/physics/physics_module.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/reflect.h"

namespace platform::physics {

void registerPhysicsComponents() {
    auto& r = scene::TypeRegistry::instance();
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<MeshCollider>("MeshCollider");
    r.add<Joint>("Joint");
}

PhysicsModule::PhysicsModule() : world_(std::make_unique<World>()) {}

PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::sceneLoaded(scene::Scene& scene) { world_->impl().sceneLoaded(scene); }
void PhysicsModule::sceneStarted(scene::Scene& scene) { world_->impl().sceneStarted(scene); }
void PhysicsModule::sceneUnloading(scene::Scene& scene) { world_->impl().sceneUnloading(scene); }
void PhysicsModule::physicsStep(float seconds) { world_->impl().step(seconds); }

void PhysicsModule::countLive(core::LiveCounts& counts) const {
    // Assigned rather than added, so a repeated call replaces the earlier figures under these
    // names.
    counts["bodies"] = world_->bodyCount();
    counts["collision objects"] = world_->collisionObjectCount();
    counts["joints"] = world_->constraintCount();
}

}  // namespace platform::physics
