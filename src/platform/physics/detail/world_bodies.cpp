// Bodies: one Bullet rigid body per Rigidbody, its shape built from the colliders below it.

#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/detail/world_helpers.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"
#include "platform/math/portable_math.h"

namespace platform::physics::detail {
namespace {

// Bullet damps by (1 - d)^t; a drag of k per second should divide velocity by (1 + k dt) per
// step of dt.
float dampingFor(float drag) {
    // The negated test also turns NaN into no damping. Taking the per-step factor to the power
    // 1/dt cancels Bullet's own power of dt: with a step of 0.02 s and a drag of 1, the factor is
    // 1/1.02 = 0.980, its 50th power 0.372 and the damping 0.628, and 0.372^0.02 gives 0.980 back.
    if (!(drag > 0) || !std::isfinite(drag)) return 0;
    float perStep = 1.0f / (1.0f + drag * time::kFixedStep);
    return std::clamp(1.0f - portable::pow(perStep, 1.0f / time::kFixedStep), 0.0f, 1.0f);
}

}  // namespace

BodySettings WorldImpl::settingsOf(const Rigidbody& r) const {
    BodySettings s;
    // A mass that is zero, negative or not finite counts as 1. Keeping NaN out also matters for
    // comparing settings, since NaN never equals itself and would look like a change each time.
    s.mass = std::isfinite(r.mass) && r.mass > 0 ? r.mass : 1.0f;
    s.kinematic = r.isKinematic;
    s.gravity = r.useGravity;
    s.freeze[0] = r.freezeRotation || r.freezeRotationX;
    s.freeze[1] = r.freezeRotation || r.freezeRotationY;
    s.freeze[2] = r.freezeRotation || r.freezeRotationZ;
    s.drag = finiteOr(r.drag, 0);
    s.angularDrag = finiteOr(r.angularDrag, 0);
    s.layer = r.object().layer();
    return s;
}

void WorldImpl::addBody(Rigidbody& r) {
    if (r.state_) return;
    auto b = std::make_unique<BodyState>();
    b->rigidbody = &r;
    b->world = this;
    b->object = &r.object();
    b->depth = depthOf(r.object());
    b->parent = r.object().parent();
    b->settings = settingsOf(r);
    b->version = r.object().transformVersion();
    // Mass 0 and the empty shape are placeholders; rebuild sets the real ones before the body
    // enters Bullet's world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b->empty);
    b->body = std::make_unique<btRigidBody>(info);
    b->proxy.kind = ProxyKind::body;
    b->proxy.body = b.get();
    b->body->setUserPointer(&b->proxy);
    b->body->setLinearVelocity(toBt(r.velocity_));
    b->body->setAngularVelocity(toBt(r.angularVelocity_));
    // The record stays at its heap address when its owning pointer moves into bodies_, so this
    // reference, r.state_ and Bullet's user pointer outlast growth and sorting of the list.
    BodyState& state = *b;
    r.state_ = b.get();
    bodies_.push_back(std::move(b));
    bodiesUnsorted_ = true;

    // Colliders already registered below this object may now belong to it.
    std::vector<Collider*> below;
    r.object().getComponentsInChildren(below, false);
    // Colliders below a nested Rigidbody have that one as their nearest body and are left alone.
    for (Collider* c : below)
        if (c->state_ && nearestBody(c->object()) == &r) {
            unplace(*c->state_);
            place(*c->state_);
        }
    rebuild(state);
    jointsDirty_ = true;
    markStructure();
}

void WorldImpl::removeBody(Rigidbody& r, bool silently) {
    BodyState* b = r.state_;
    if (!b) return;
    // Must come before the velocities are read: a followed body has its latest velocity only as
    // two placements. The saved values are what addBody starts from if the Rigidbody returns.
    catchUpVelocity(*b);
    r.velocity_ = fromBt(b->body->getLinearVelocity());
    r.angularVelocity_ = fromBt(b->body->getAngularVelocity());
    // The loop ends only because disconnect takes the joint out of this list.
    while (!b->joints.empty()) {
        JointState* js = b->joints.back();
        disconnect(*js);
        jointsDirty_ = true;
    }
    for (ColliderState* s : std::vector<ColliderState*>(b->parts)) {
        contacts_.forget(*s, !silently);
        s->placement = Placement::waiting;
        s->body = nullptr;
        s->child = -1;
    }
    b->parts.clear();
    for (ColliderState* s : std::vector<ColliderState*>(b->triggers)) {
        contacts_.forget(*s, !silently);
        unplace(*s);
    }
    // Bullet holds a raw pointer to the body, so it has to leave the world before the erase below
    // destroys the record.
    dropFromWorld(*b);
    r.state_ = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& p) { return p.get() == b; });
    bodies_.erase(it);
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index = i;
}

void WorldImpl::addToWorld(BodyState& b) {
    if (b.inWorld) return;
    catchUpVelocity(b);
    // Bullet takes a kinematic body's velocity from its move since the last step.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    world_.addRigidBody(b.body.get());
    b.inWorld = true;
}

// Turns a followed body's last move into a stored velocity; a move of 0.1 m over a 0.02 s step
// becomes 5 m/s. It has to run before anything overwrites the two transforms, as addToWorld and
// rebuild do. Clearing the flag keeps the same move from being used again.
void WorldImpl::catchUpVelocity(BodyState& b) {
    btVector3 linear, angular;
    if (b.followedVelocity(linear, angular)) {
        b.body->setLinearVelocity(linear);
        b.body->setAngularVelocity(angular);
    }
    b.followed = false;
}

void WorldImpl::dropFromWorld(BodyState& b) {
    if (b.inWorld) world_.removeRigidBody(b.body.get());
    b.inWorld = false;
}

Vec3 WorldImpl::centerOfMass(const BodyState& b) const {
    return b.object->position() + b.object->rotation() * b.centerOfMass;
}

// Remakes the shapes, centre of mass, inertia and flags from the parts and settings, with the body
// out of Bullet's world meanwhile. Bullet picks a body's collision group and bounds when it is
// added, so it goes back in only at the end.
void WorldImpl::rebuild(BodyState& b) {
    catchUpVelocity(b);
    dropFromWorld(b);
    if (!b.joints.empty()) {
        // Joint frames sit relative to the centre of mass, which may move: connect again.
        for (JointState* js : std::vector<JointState*>(b.joints)) disconnect(*js);
        jointsDirty_ = true;
        markStructure();
    }

    Pose objectPose = poseOf(*b.object);
    Pose toLocal = objectPose.inverse();
    std::vector<float> volumes;
    float total = 0;
    Vec3 weighted;
    uint32_t layers = 0;
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderState& s = *b.parts[i];
        s.child = int(i);
        s.pose = shapePoseOf(*s.object, s.center);
        s.local = toLocal * s.pose;
        s.holder = makeShape(s.shape, s.scale);
        volumes.push_back(shapeVolume(s.shape, s.scale));
        total += volumes.back();
        weighted += s.local.position * volumes.back();
        layers |= 1u << s.layer;
    }
    // Volume stands in for mass: parts of volume 1 at x = 0 and volume 3 at x = 4 give 12 / 4 = 3.
    // Without parts the centre is the object's origin.
    b.centerOfMass = total > 0 ? weighted / total : Vec3{};

    btVector3 inertia(0, 0, 0);
    float mass = b.settings.mass;
    b.compound.reset();
    // One collider on the body's own object is the body's shape itself: no compound to search.
    bool alone = b.parts.size() == 1 && b.parts.front()->object == b.object;
    if (!b.parts.empty()) {
        if (!alone) b.compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
        for (size_t i = 0; i < b.parts.size(); ++i) {
            ColliderState& s = *b.parts[i];
            // Bullet puts a body's origin at its centre of mass, so each part is shifted by it.
            // For a lone part on the body's own object the shift and rotation cancel out, which is
            // why its bare shape can be used.
            Pose child{s.local.position - b.centerOfMass, s.local.rotation};
            if (b.compound) b.compound->addChildShape(child.bt(), s.holder.shape.get());
            // Each part's own inertia turned into the body frame, plus the parallel-axis term.
            float m = mass * volumes[i] / total;
            btVector3 own;
            s.holder.shape->calculateLocalInertia(m, own);
            btMatrix3x3 rot(toBt(child.rotation));
            Vec3 d = child.position;
            // Only the diagonal of the turned inertia is kept. With m = 3 and d = (2, 0, 0), the
            // offset adds nothing about x and 3 * 4 = 12 about y and z.
            for (int k = 0; k < 3; ++k) {
                btScalar turned = 0;
                for (int j = 0; j < 3; ++j) turned += rot[k][j] * rot[k][j] * own[j];
                float axis = k == 0 ? d.x : k == 1 ? d.y : d.z;
                inertia[k] += turned + m * (d.sqrLength() - axis * axis);
            }
        }
    }
    btRigidBody& body = *b.body;
    btCollisionShape* shape = &b.empty;
    if (b.compound) shape = b.compound.get();
    else if (alone) shape = b.parts.front()->holder.shape.get();
    body.setCollisionShape(shape);

    // setMassProps sets or clears Bullet's static flag; the kinematic flag comes after it.
    if (b.settings.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // With no parts the inertia is zero, which Bullet reads as no response to torque: the body
        // falls but is not spun.
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet's plain activation calls do not replace DISABLE_DEACTIVATION, so a body that was
        // kinematic needs the forced change to be able to sleep again.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    body.setDamping(dampingFor(b.settings.drag), dampingFor(b.settings.angularDrag));
    // Bullet applies these factors along world axes, not the object's own.
    body.setAngularFactor(btVector3(b.settings.freeze[0] ? 0 : 1, b.settings.freeze[1] ? 0 : 1,
                                    b.settings.freeze[2] ? 0 : 1));
    // Without the flag, adding the body to the world would give it the world's gravity again.
    body.setFlags(b.settings.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.settings.gravity ? toBt(gravity_) : btVector3(0, 0, 0));
    Pose placed = objectPose * Pose{b.centerOfMass, {}};
    // A placement that is not finite would spread through Bullet's bounds and solver, so the
    // identity takes its place.
    btTransform t = finite(placed) ? placed.bt() : btTransform::getIdentity();
    body.setWorldTransform(t);
    // Equal transforms keep the new placement from being read as a move with a velocity.
    body.setInterpolationWorldTransform(t);

    b.proxy.layer = b.settings.layer;
    b.proxy.queryLayers = layers;
    if (b.dynamic() || !b.parts.empty()) addToWorld(b);
    b.dirty = false;
    b.version = b.object->transformVersion();
}

void WorldImpl::sortBodies() {
    // Depths are worked out again because objects may have changed parents. The stable sort keeps
    // the present order among bodies of equal depth.
    for (auto& b : bodies_) b->depth = depthOf(*b->object);
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const auto& x, const auto& y) { return x->depth < y->depth; });
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index = i;
    bodiesUnsorted_ = false;
}

void WorldImpl::setGravity(Vec3 g) {
    gravity_ = g;
    world_.setGravity(toBt(g));
    // Bullet's own call passes gravity on only to awake bodies in its world; this loop also
    // reaches sleeping ones and those kept outside, and wakes them.
    for (auto& b : bodies_)
        if (b->settings.gravity) {
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
}

}  // namespace platform::physics::detail
