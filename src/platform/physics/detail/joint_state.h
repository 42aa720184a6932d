#pragma once
// The world's record of one Joint: its constraint (once both bodies are in the world) and the
// joint frames fixed, in each object's own frame, when it was first connected.

#include <memory>
#include <string>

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

struct JointSettings {
    std::string type;
    scene::Object* connected = nullptr;
    Vec3 anchor, axis, swingAxis;
    float swing1 = 0, swing2 = 0, twist = 0, low = 0, high = 0;
    friend bool operator==(const JointSettings&, const JointSettings&) = default;
};

struct JointState {
    Joint* joint = nullptr;
    WorldImpl* world = nullptr;
    size_t index = 0;
    BodyState* own = nullptr;
    BodyState* connected = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool framesKnown = false;
    Pose frameOwn;        // in the joint object's frame
    Pose frameConnected;  // in the connected object's frame
    JointSettings settings;
    bool failed = false;  // reported; waits for its fields or bodies to change
};

}  // namespace platform::physics::detail
