#pragma once
// The world's record of one registered Rigidbody: its Bullet body and compound, the colliders
// in it, the field values at the last look, and forces waiting for the next step.

#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransformUtil.h>

#include "platform/physics/detail/bullet_convert.h"
#include "platform/physics/detail/proxy.h"

namespace platform::scene {
class Object;
}

namespace platform::physics {
class Rigidbody;
}

namespace platform::physics::detail {

class WorldImpl;
struct ColliderState;
struct JointState;

struct BodySettings {
    float mass = 1;
    bool kinematic = false;
    bool gravity = true;
    bool freeze[3] = {false, false, false};
    float drag = 0, angularDrag = 0;
    int layer = 0;
    friend bool operator==(const BodySettings&, const BodySettings&) = default;
};

// Forces and velocity changes asked for since the last step, applied at the next one.
struct PendingForces {
    Vec3 force, acceleration, impulse, velocityChange;
    Vec3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    bool any = false;
};

struct BodyState {
    Rigidbody* rigidbody = nullptr;
    WorldImpl* world = nullptr;
    scene::Object* object = nullptr;
    size_t index = 0;
    int depth = 0;  // ancestors of the object; parents write back before children
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderState*> parts;     // compound children, in child order
    std::vector<ColliderState*> triggers;  // trigger colliders that belong to this body
    std::vector<JointState*> joints;       // joints on either end
    Vec3 centerOfMass;  // in the object's frame (rotation only, metres)
    bool dirty = true;  // compound, mass or flags to rebuild before the next step or query
    // In Bullet's world: a kinematic body with no solid part stays out (nothing can touch it)
    // unless a joint ties it to a dynamic body; it only follows its object.
    bool inWorld = false;
    // Outside: the body's transform and interpolation transform hold its object's placement at
    // the last two steps (`followStep` seconds apart), from which its velocity is worked out
    // only when someone asks.
    bool followed = false;
    float followStep = 0;
    bool awakeBeforeStep = false;
    Proxy proxy;
    BodySettings settings;
    uint64_t version = 0;
    scene::Object* parent = nullptr;
    PendingForces pending;

    bool kinematic() const { return settings.kinematic; }
    // The velocity of the last step's move, for a followed body outside Bullet's world.
    bool followedVelocity(btVector3& linear, btVector3& angular) const {
        if (inWorld || !followed || !(followStep > 0)) return false;
        btTransformUtil::calculateVelocity(body->getInterpolationWorldTransform(), body->getWorldTransform(),
                                           followStep, linear, angular);
        return true;
    }
    bool dynamic() const { return !settings.kinematic; }
};

}  // namespace platform::physics::detail
