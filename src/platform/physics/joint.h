#pragma once
// A joint ties this object's Rigidbody to `connectedBody`'s (for ragdolls: a limb to its parent
// limb). Both objects need a Rigidbody; bodies joined this way never collide with each other.
//
//   jointType "cone"   shoulders, hips, neck: the limb swings inside a cone around `axis` and twists
//                 about it. swing1 is the half-angle of the cone about `swingAxis`, swing2 about
//                 the axis perpendicular to both, twist the half-range of turning about `axis`.
//   jointType "hinge"  elbows, knees: the limb turns about `axis` only, between `low` and `high`.
//
// `anchor`, `axis` and `swingAxis` are in this object's local space; angles are degrees. The
// joint's frames are fixed when it first connects (usually at load, in the bind pose), so the
// pose the limbs have then is the joint's rest pose. A connectedBody that is missing or has no
// Rigidbody is reported by validate() at load and logged once at run time; the joint then does
// nothing until its fields change.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace platform::physics {

namespace detail {
struct JointState;
class WorldImpl;
}  // namespace detail

class Joint : public scene::Component {
public:
    ~Joint() override;

    // Scene fields.
    std::string jointType = "cone";  // "cone" or "hinge"
    scene::ObjectRef connectedBody;
    Vec3 anchor;                // metres, local
    Vec3 axis{1, 0, 0};         // local; the twist axis (cone) or the hinge axis
    Vec3 swingAxis{0, 1, 0};    // local; only its part perpendicular to `axis` counts
    float swing1 = 30, swing2 = 30, twist = 20;  // cone, degrees
    float low = -90, high = 90;                  // hinge, degrees

    // Whether the joint holds its two bodies together now (both registered with the world;
    // while both are kinematic their objects hold them, and the joint waits to be needed).
    bool connected() const;
    // The anchor in world space, as seen from this body and from the connected one; the two
    // drift apart only as far as the solver lets the joint stretch. False when not connected.
    bool anchors(Vec3& own, Vec3& other) const;

    // Checks type, axes, limits and connectedBody; "" when fine.
    std::string validate() const override;

    void onEnable() override;
    void onDisable() override;
    void removed() override;

    static void describe(scene::TypeBuilder<Joint>& t);

private:
    friend class detail::WorldImpl;
    detail::JointState* state_ = nullptr;
};

}  // namespace platform::physics
