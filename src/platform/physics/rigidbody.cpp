/*
 * Passes calls on a body to its Bullet counterpart while state_ is set, and falls back to plain
 * members or the scene object while it is null. Velocities act on the Bullet body at once, but
 * forces and torques are only summed in state_->pending for the next step. Placement goes through
 * the scene object, never straight to Bullet. onEnable() hands the body to the current world;
 * onDisable(), removed() and the destructor each take it out again if it is still there.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/physics/detail/world_impl.h"
#include "platform/scene/object.h"

namespace platform::physics {
namespace {

// Adds one request to the sum for its mode, so impulses of (0, 1, 0) and (0, 2, 0) asked for
// before the same step count as (0, 3, 0). An amount with a NaN or infinite part is dropped whole,
// as it would spoil the sum for good.
void add(detail::PendingForces& p, Vec3& force, Vec3& acceleration, Vec3& impulse,
         Vec3& velocityChange, Vec3 amount, ForceMode mode) {
    if (!detail::finite(amount)) return;
    switch (mode) {
        case ForceMode::force: force += amount; break;
        case ForceMode::acceleration: acceleration += amount; break;
        case ForceMode::impulse: impulse += amount; break;
        case ForceMode::velocityChange: velocityChange += amount; break;
    }
    p.any = true;
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (state_) state_->world->removeBody(*this, true);
}

Vec3 Rigidbody::velocity() const {
    if (!state_) return velocity_;
    btVector3 linear, angular;
    if (state_->followedVelocity(linear, angular)) return detail::fromBt(linear);
    return detail::fromBt(state_->body->getLinearVelocity());
}

// The member is written even while a Bullet body exists. Bullet does not wake a body when its
// velocity is set, so without activate() a sleeping one would stay put.
void Rigidbody::setVelocity(Vec3 v) {
    if (!detail::finite(v)) return;
    velocity_ = v;
    if (!state_) return;
    state_->body->setLinearVelocity(detail::toBt(v));
    state_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    if (!state_) return angularVelocity_;
    btVector3 linear, angular;
    if (state_->followedVelocity(linear, angular)) return detail::fromBt(angular);
    return detail::fromBt(state_->body->getAngularVelocity());
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!detail::finite(w)) return;
    angularVelocity_ = w;
    if (!state_) return;
    state_->body->setAngularVelocity(detail::toBt(w));
    state_->body->activate(true);
}

// Without a state there is nowhere to sum the force and it is lost, unlike a velocity, which is
// kept for later.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!state_) return;
    detail::PendingForces& p = state_->pending;
    add(p, p.force, p.acceleration, p.impulse, p.velocityChange, f, mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!state_) return;
    detail::PendingForces& p = state_->pending;
    add(p, p.torque, p.angularAcceleration, p.angularImpulse, p.angularVelocityChange, t, mode);
}

void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!state_ || !std::isfinite(force) || !detail::finite(centre)) return;
    Vec3 body = worldCenterOfMass();
    float d = distance(body, centre);
    float falloff = 1.0f;
    if (std::isfinite(radius) && radius > 0) {
        if (d >= radius) return;
        falloff = 1.0f - d / radius;
    }
    float lift = std::isfinite(upwardsModifier) ? upwardsModifier : 0.0f;
    // The lift changes only the direction; the falloff above used the real centre. For a body at
    // (3, 0, 0), a centre at the origin and a lift of 4, the difference (3, 4, 0) becomes (0.6,
    // 0.8, 0).
    Vec3 dir = (body - (centre - Vec3::up() * lift)).normalized();
    // A zero direction would cancel the push, so straight up stands in for it.
    if (dir.sqrLength() == 0) dir = Vec3::up();
    addForce(dir * (force * falloff), mode);
}

Vec3 Rigidbody::position() const { return object().position(); }
void Rigidbody::setPosition(Vec3 p) { object().setPosition(p); }
Quat Rigidbody::rotation() const { return object().rotation(); }
void Rigidbody::setRotation(Quat q) { object().setRotation(q); }

Vec3 Rigidbody::worldCenterOfMass() const {
    return state_ ? state_->world->centerOfMass(*state_) : object().position();
}

bool Rigidbody::isSleeping() const {
    return state_ && state_->inWorld && state_->dynamic() && !state_->body->isActive();
}

void Rigidbody::wakeUp() {
    if (state_) state_->body->activate(true);
}

// The velocities are cleared first, or the body would take up its old motion when it next wakes.
void Rigidbody::sleep() {
    if (!state_ || state_->kinematic()) return;
    btRigidBody& b = *state_->body;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

// Reports the first bad field only. isfinite() is needed because NaN compares false with
// everything and would pass the range tests.
std::string Rigidbody::validate() const {
    if (!std::isfinite(mass) || mass <= 0) return "mass: expected a positive number";
    if (!std::isfinite(drag) || drag < 0) return "drag: expected a non-negative number";
    if (!std::isfinite(angularDrag) || angularDrag < 0)
        return "angularDrag: expected a non-negative number";
    return {};
}

// With no current world the body stays without a state, and the calls above use their fallbacks.
void Rigidbody::onEnable() {
    if (auto* w = detail::WorldImpl::current()) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (state_) state_->world->removeBody(*this, object().removalPending());
}

void Rigidbody::removed() {
    if (state_) state_->world->removeBody(*this, true);
}

void Rigidbody::describe(scene::TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass, {0, 1e6})
        .field("drag", &Rigidbody::drag, {0, 1e4})
        .field("angularDrag", &Rigidbody::angularDrag, {0, 1e4})
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("freezeRotationX", &Rigidbody::freezeRotationX)
        .field("freezeRotationY", &Rigidbody::freezeRotationY)
        .field("freezeRotationZ", &Rigidbody::freezeRotationZ);
}

}  // namespace platform::physics
