/*
 * Registers a joint with the physics world while it is enabled, and reports on its link and its
 * settings. Enabling creates a record that state_ points to; disabling, removal and destruction
 * each give it back, and whichever comes first leaves state_ null for the rest. The world makes
 * the link later, when it applies pending changes, so a joint just enabled is not yet connected.
 */
#include "platform/physics/joint.h"

#include <cmath>

#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace platform::physics {
namespace {

// The limit is on the squared length, so a vector must be longer than a millionth.
bool usableAxis(Vec3 v) { return detail::finite(v) && v.sqrLength() > 1e-12f; }

bool angleIn(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

Joint::~Joint() {
    if (state_) state_->world->removeJoint(*this);
}

// Also true for two linked kinematic bodies, which have no constraint between them.
bool Joint::connected() const { return state_ && state_->own; }

// Gives the same joint point as each body sees it, in world space; a gap between the two shows how
// far the joint is pulled apart. On false, both outputs are left untouched.
bool Joint::anchors(Vec3& own, Vec3& other) const {
    if (!connected()) return false;
    const detail::JointState& s = *state_;
    // Without a constraint both bodies are kinematic and sit where their objects are.
    bool simulated = s.constraint != nullptr;
    auto world = [simulated](const detail::BodyState& b, const detail::Pose& frame) {
        if (!simulated) return detail::Pose{b.object->position(), b.object->rotation()}.apply(frame.position);
        detail::Pose body = detail::Pose::of(b.body->getWorldTransform());
        // Frames are measured from the object's origin but Bullet's transform from the centre of
        // mass, hence the subtraction.
        return body.apply(frame.position - b.centerOfMass);
    };
    own = world(*s.own, s.frameOwn);
    other = world(*s.connected, s.frameConnected);
    return true;
}

// Returns the first problem found, or an empty string. Only the limits of the chosen kind are
// checked.
std::string Joint::validate() const {
    if (jointType != "cone" && jointType != "hinge") return "jointType: expected \"cone\" or \"hinge\"";
    if (!detail::finite(anchor)) return "anchor: expected finite values";
    if (!usableAxis(axis)) return "axis: expected a non-zero direction";
    // Zero or parallel to the axis is accepted, since the world then picks a perpendicular itself.
    if (!detail::finite(swingAxis)) return "swingAxis: expected finite values";
    if (jointType == "cone") {
        if (!angleIn(swing1, 0, 180)) return "swing1: expected degrees from 0 to 180";
        if (!angleIn(swing2, 0, 180)) return "swing2: expected degrees from 0 to 180";
        if (!angleIn(twist, 0, 180)) return "twist: expected degrees from 0 to 180";
    } else {
        if (!angleIn(low, -180, 180)) return "low: expected degrees from -180 to 180";
        if (!angleIn(high, -180, 180)) return "high: expected degrees from -180 to 180";
        if (low > high) return "low: expected no more than high";
    }
    if (!object().getComponent<Rigidbody>()) return "expected a Rigidbody on the joint's object";
    scene::Object* other = connectedBody.get();
    if (!other || other == &object() || !other->getComponent<Rigidbody>())
        return "connectedBody: expected another object with a Rigidbody";
    return {};
}

void Joint::onEnable() {
    // Without a world the joint stays unregistered until sceneStarted() finds it.
    if (auto* w = detail::WorldImpl::current()) w->addJoint(*this);
}

void Joint::onDisable() {
    if (state_) state_->world->removeJoint(*this);
}

void Joint::removed() {
    if (state_) state_->world->removeJoint(*this);
}

void Joint::describe(scene::TypeBuilder<Joint>& t) {
    // Not "type": scene data names the component by that key.
    t.field("jointType", &Joint::jointType)
        .field("connectedBody", &Joint::connectedBody)
        .field("anchor", &Joint::anchor)
        .field("axis", &Joint::axis)
        .field("swingAxis", &Joint::swingAxis)
        .field("swing1", &Joint::swing1)
        .field("swing2", &Joint::swing2)
        .field("twist", &Joint::twist)
        .field("low", &Joint::low)
        .field("high", &Joint::high);
}

}  // namespace platform::physics
