// Joints: the constraints between limb bodies of a ragdoll.

#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/detail/world_helpers.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"
#include "platform/core/log.h"

namespace platform::physics::detail {
namespace {

Vec3 perpendicular(Vec3 v) {
    Vec3 c = std::abs(v.x) < 0.9f ? Vec3::right() : Vec3::up();
    return cross(v, c).normalized();
}

// A rotation whose columns are the unit vectors x, y and x cross y.
Quat basis(Vec3 x, Vec3 yHint) {
    x = x.normalized();
    if (x.sqrLength() < 0.5f) x = Vec3::right();
    Vec3 y = yHint - x * dot(yHint, x);
    y = y.sqrLength() > 1e-8f ? y.normalized() : perpendicular(x);
    Vec3 z = cross(x, y);
    btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return fromBt(q);
}

// Bullet's cone-twist frames twist about x; its hinges turn about z.
Quat jointBasis(const JointSettings& s) {
    if (s.kind == JointKind::hinge) {
        Quat zToX = Quat::axisAngle(Vec3::up(), 90.0f);  // takes the frame's z onto its x
        return basis(s.axis, s.swingAxis) * zToX;
    }
    return basis(s.axis, s.swingAxis);
}

// Bullet's own thresholds, metres and radians per second; a body sleeps after staying below
// both for two seconds. Jointed limbs keep twitching at their limits a little faster than a
// loose body ever spins at rest, so they get a higher turn threshold.
constexpr float kSleepSpeed = 0.8f;
constexpr float kSleepTurn = 1.0f;
constexpr float kJointedSleepTurn = 2.5f;

JointKind kindOf(const std::string& name) {
    if (name == "cone") return JointKind::cone;
    if (name == "hinge") return JointKind::hinge;
    return JointKind::unknown;
}

float radians(float degrees) { return std::isfinite(degrees) ? degrees * kDegToRad : 0.0f; }

}  // namespace

JointSettings WorldImpl::settingsOf(const Joint& j) const {
    JointSettings s;
    s.kind = kindOf(j.jointType);
    s.connected = j.connectedBody.get();
    s.anchor = finiteOr(j.anchor);
    s.axis = finiteOr(j.axis);
    s.swingAxis = finiteOr(j.swingAxis);
    s.swing1 = finiteOr(j.swing1, 0);
    s.swing2 = finiteOr(j.swing2, 0);
    s.twist = finiteOr(j.twist, 0);
    s.low = finiteOr(j.low, 0);
    s.high = finiteOr(j.high, 0);
    return s;
}

void WorldImpl::addJoint(Joint& j) {
    if (j.state_) return;
    auto js = std::make_unique<JointState>();
    js->joint = &j;
    js->world = this;
    js->index = joints_.size();
    js->settings = settingsOf(j);
    j.state_ = js.get();
    joints_.push_back(std::move(js));
    jointsDirty_ = true;
    markStructure();
}

void WorldImpl::removeJoint(Joint& j) {
    JointState* js = j.state_;
    if (!js) return;
    disconnect(*js);
    j.state_ = nullptr;
    size_t i = js->index;
    std::swap(joints_[i], joints_.back());
    joints_[i]->index = i;
    joints_.pop_back();
}

void WorldImpl::disconnect(JointState& js) {
    if (js.constraint) world_.removeConstraint(js.constraint.get());
    js.constraint.reset();
    for (BodyState* b : {js.own, js.connected})
        if (b) {
            b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), &js), b->joints.end());
            restoreSleepThresholds(*b);
        }
    js.own = js.connected = nullptr;
}

void WorldImpl::restoreSleepThresholds(BodyState& b) {
    if (b.joints.empty()) b.body->setSleepingThresholds(kSleepSpeed, kSleepTurn);
}

void WorldImpl::connectJoints() {
    jointsDirty_ = false;
    for (auto& js : joints_)
        if (!js->own && !js->failed) connect(*js);
}

void WorldImpl::connect(JointState& js) {
    Joint& j = *js.joint;
    scene::Object* other = js.settings.connected;
    Rigidbody* own = j.object().getComponent<Rigidbody>();
    Rigidbody* far = other ? other->getComponent<Rigidbody>() : nullptr;
    if (!own || !far || own == far) {
        log::error(j.object().path() + ": Joint: " + (own ? "connectedBody: expected another object with a Rigidbody"
                                                           : "expected a Rigidbody on its own object"));
        js.failed = true;
        return;
    }
    BodyState* a = own->state_;
    BodyState* b = far->state_;
    if (!a || !b) return;  // a body is disabled or inactive: connects when it comes back
    if (!js.framesKnown) {
        const JointSettings& s = js.settings;
        js.frameOwn = {scale(j.object().lossyScale(), s.anchor), jointBasis(s)};
        js.frameConnected = poseOf(*other).inverse() * (poseOf(j.object()) * js.frameOwn);
        js.framesKnown = true;
    }
    js.own = a;
    js.connected = b;
    a->joints.push_back(&js);
    b->joints.push_back(&js);
    for (BodyState* x : {a, b}) x->body->setSleepingThresholds(kSleepSpeed, kJointedSleepTurn);
    if (a->dynamic() || b->dynamic()) makeConstraint(js);
}

void WorldImpl::makeConstraint(JointState& js) {
    BodyState* a = js.own;
    BodyState* b = js.connected;
    // Its transform is the one it followed last; the next step moves it on.
    for (BodyState* x : {a, b}) addToWorld(*x);
    btTransform fa = Pose{js.frameOwn.position - a->centerOfMass, js.frameOwn.rotation}.bt();
    btTransform fb = Pose{js.frameConnected.position - b->centerOfMass, js.frameConnected.rotation}.bt();
    const JointSettings& s = js.settings;
    if (s.kind == JointKind::hinge) {
        auto hinge = std::make_unique<btHingeConstraint>(*a->body, *b->body, fa, fb);
        hinge->setLimit(radians(s.low), radians(s.high));
        js.constraint = std::move(hinge);
    } else {
        auto cone = std::make_unique<btConeTwistConstraint>(*a->body, *b->body, fa, fb);
        // Bullet's first span turns about the frame's z (our third axis), the second about y.
        cone->setLimit(radians(s.swing2), radians(s.swing1), radians(s.twist));
        js.constraint = std::move(cone);
    }
    world_.addConstraint(js.constraint.get(), true);
}

}  // namespace platform::physics::detail
