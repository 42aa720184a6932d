#pragma once
// The world's record of one Joint: the two bodies it links (once both are registered), its
// constraint (only while one of them is dynamic: between kinematic bodies it has nothing to do)
// and the joint frames fixed, in each object's own frame, when it was first linked.

#include <cstdint>
#include <memory>

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

#include "platform/physics/detail/bullet_convert.h"

namespace platform::scene {
class Object;
}

namespace platform::physics {
class Joint;
}

namespace platform::physics::detail {

class WorldImpl;
struct BodyState;

// Anything but "hinge" behaves as a cone; validate() reports the unknown names.
enum class JointKind : uint8_t { cone, hinge, unknown };

struct JointSettings {
    JointKind kind = JointKind::cone;
    scene::Object* connected = nullptr;
    Vec3 anchor, axis, swingAxis;
    float swing1 = 0, swing2 = 0, twist = 0, low = 0, high = 0;
    friend bool operator==(const JointSettings&, const JointSettings&) = default;
};

struct JointState {
    Joint* joint = nullptr;
    WorldImpl* world = nullptr;
    size_t index = 0;
    BodyState* own = nullptr;        // set while linked
    BodyState* connected = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;  // while linked and one body is dynamic
    bool framesKnown = false;
    Pose frameOwn;        // in the joint object's frame
    Pose frameConnected;  // in the connected object's frame
    JointSettings settings;
    bool failed = false;  // reported; waits for its fields or bodies to change
};

}  // namespace platform::physics::detail
