#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"
#include "platform/scene/detail/scene_passes.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "platform/time/clock.h"

namespace platform::physics::detail {
namespace {

Pose poseOf(const scene::Object& o) { return {o.position(), o.rotation()}; }


bool samePose(const Pose& a, const Pose& b) {
    const float kPosition = 1e-5f, kTurn = 1e-7f;
    float d = a.rotation.x * b.rotation.x + a.rotation.y * b.rotation.y +
              a.rotation.z * b.rotation.z + a.rotation.w * b.rotation.w;
    return (a.position - b.position).sqrLength() < kPosition * kPosition && 1 - std::abs(d) < kTurn;
}

// Bitwise, so that a NaN typed into a field does not look like a change at every step.
bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

Vec3 finiteOr(Vec3 v) { return {finiteOr(v.x, 0), finiteOr(v.y, 0), finiteOr(v.z, 0)}; }

bool shapeChanged(const ColliderState& s) {
    if (s.fields.count == 0) return s.collider->shape() != s.shape;
    for (int i = 0; i < s.fields.count; ++i)
        if (std::memcmp(s.fields.values[i], &s.fieldValues[i], sizeof(float)) != 0) return true;
    return false;
}

bool finite(const Pose& p) { return detail::finite(p.position) && detail::finite(p.rotation); }

// Where a collider's shape sits: its object's placement moved by the (scaled) centre.
Pose shapePoseOf(const scene::Object& o, Vec3 center) {
    Quat r = o.rotation();
    return {o.position() + r * scale(o.lossyScale(), finiteOr(center)), r};
}

Rigidbody* nearestBody(const scene::Object& o) {
    for (const scene::Object* a = &o; a; a = a->parent())
        if (auto* r = a->getComponent<Rigidbody>()) return r;
    return nullptr;
}

int depthOf(const scene::Object& o) {
    int d = 0;
    for (const scene::Object* a = o.parent(); a; a = a->parent()) ++d;
    return d;
}

bool keptAcrossLoads(const scene::Object& o) {
    const scene::Object* root = &o;
    while (root->parent()) root = root->parent();
    return root->keptAcrossLoads();
}

bool belongsToUnloading(const scene::Object& o, const scene::Scene& s) {
    return o.scene() == &s && !keptAcrossLoads(o);
}

// Bullet damps by (1 - d)^t; a drag of k per second should divide velocity by (1 + k dt) per
// step of dt.
float dampingFor(float drag) {
    if (!(drag > 0) || !std::isfinite(drag)) return 0;
    float perStep = 1.0f / (1.0f + drag * time::kFixedStep);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / time::kFixedStep), 0.0f, 1.0f);
}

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

// The transform stamp that Object::transformVersion() reads grows by one for every change to
// any transform; a probe object of our own reads it.
uint64_t bump(scene::Object& probe) {
    probe.setLocalPosition(probe.localPosition());
    return probe.transformVersion();
}

}  // namespace

WorldImpl::WorldImpl()
    : dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_),
      statics_(world_) {
    world_.setGravity(toBt(gravity_));
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    world_.setForceUpdateAllAabbs(false);
    layerGeneration_ = layerMatrixGeneration();
    probe_ = std::make_shared<scene::Object>("physics transform probe", nullptr);
    // The shortcut in prepareQuery relies on one shared stamp; check it holds.
    auto other = std::make_shared<scene::Object>("physics transform probe 2", nullptr);
    uint64_t a = bump(*probe_);
    uint64_t b = bump(*other);
    uint64_t c = bump(*probe_);
    probeWorks_ = b == a + 1 && c == b + 1;
    probeStamp_ = c;
}

WorldImpl::~WorldImpl() {
    for (auto& j : joints_) {
        disconnect(*j);
        j->joint->state_ = nullptr;
    }
    for (auto& s : colliders_) {
        if (s->object3d) world_.removeCollisionObject(s->object3d.get());
        s->collider->state_ = nullptr;
    }
    statics_.clear();
    for (auto& b : bodies_) {
        dropFromWorld(*b);
        b->rigidbody->state_ = nullptr;
    }
}

// ---- colliders ---------------------------------------------------------------------------

void WorldImpl::snapshot(ColliderState& s) {
    const Collider& c = *s.collider;
    const scene::Object& o = *s.object;
    s.shape = c.shape();
    s.fields = c.shapeFields();
    for (int i = 0; i < s.fields.count; ++i) s.fieldValues[i] = *s.fields.values[i];
    s.isTrigger = c.isTrigger;
    s.center = c.center;
    s.layer = o.layer();
    s.scale = o.lossyScale();
    s.version = o.transformVersion();
    s.parent = o.parent();
    s.pose = shapePoseOf(o, s.center);
}

void WorldImpl::addCollider(Collider& c) {
    if (c.state_) return;
    auto s = std::make_unique<ColliderState>();
    s->collider = &c;
    s->world = this;
    s->object = &c.object();
    s->serial = ++nextSerial_;
    s->index = colliders_.size();
    snapshot(*s);
    c.state_ = s.get();
    colliders_.push_back(std::move(s));
    place(*c.state_);
}

void WorldImpl::removeCollider(Collider& c, bool silently) {
    ColliderState* s = c.state_;
    if (!s) return;
    contacts_.forget(*s, !silently);
    unplace(*s);
    c.state_ = nullptr;
    listsDirty_ = true;
    size_t i = s->index;
    std::swap(colliders_[i], colliders_.back());
    colliders_[i]->index = i;
    colliders_.pop_back();
}

void WorldImpl::place(ColliderState& s) {
    listsDirty_ = true;
    s.pose = shapePoseOf(*s.object, s.center);
    if (Rigidbody* r = nearestBody(*s.object)) {
        BodyState* b = r->state_;
        if (!b || s.shape.kind == ShapeKind::mesh) {
            if (b && s.shape.kind == ShapeKind::mesh)
                log::warning(s.object->path() + ": MeshCollider on a Rigidbody takes no part");
            s.placement = Placement::waiting;
            return;
        }
        if (s.isTrigger) {
            makeOwnObject(s, b);
            return;
        }
        s.placement = Placement::part;
        s.body = b;
        b->parts.push_back(&s);
        b->dirty = true;
        markStructure();
        return;
    }
    if (!s.isTrigger && loading_ && StaticGeometry::mergeable(s)) {
        s.placement = Placement::pendingMerge;
        ++pendingMerges_;
        markStructure();
        return;
    }
    makeOwnObject(s, nullptr);
}

void WorldImpl::makeOwnObject(ColliderState& s, BodyState* body) {
    listsDirty_ = true;
    s.placement = s.isTrigger ? Placement::trigger : Placement::single;
    s.body = body;
    if (body) body->triggers.push_back(&s);
    s.holder = makeShape(s.shape, s.scale);
    s.proxy = Proxy{};
    s.proxy.kind = s.isTrigger ? ProxyKind::trigger : ProxyKind::single;
    s.proxy.layer = s.layer;
    s.proxy.queryLayers = 1u << s.layer;
    s.proxy.body = body;
    s.proxy.collider = &s;
    s.object3d = std::make_unique<btCollisionObject>();
    s.object3d->setCollisionShape(s.holder.shape.get());
    s.object3d->setWorldTransform(finite(s.pose) ? s.pose.bt() : btTransform::getIdentity());
    s.object3d->setUserPointer(&s.proxy);
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object3d->setCollisionFlags(flags);
    world_.addCollisionObject(s.object3d.get());
    s.object3d->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void WorldImpl::unplace(ColliderState& s) {
    listsDirty_ = true;
    switch (s.placement) {
        case Placement::part: {
            BodyState& b = *s.body;
            b.parts.erase(std::find(b.parts.begin(), b.parts.end(), &s));
            // Child indices shift: rebuild now so that no query maps a child to a wrong part.
            rebuild(b);
            break;
        }
        case Placement::trigger:
        case Placement::single:
            if (s.body) s.body->triggers.erase(std::find(s.body->triggers.begin(), s.body->triggers.end(), &s));
            world_.removeCollisionObject(s.object3d.get());
            s.object3d.reset();
            s.holder = {};
            break;
        case Placement::merged: statics_.remove(s); break;
        case Placement::pendingMerge: --pendingMerges_; break;
        case Placement::waiting: break;
    }
    s.placement = Placement::waiting;
    s.body = nullptr;
    s.child = -1;
}

void WorldImpl::colliderChanged(ColliderState& s) {
    const Collider& c = *s.collider;
    ShapeDesc next = c.shape();
    if (s.body && s.shape.kind == ShapeKind::capsule && next.kind == ShapeKind::capsule &&
        (next.height != s.shape.height || next.radius != s.shape.radius))
        keepCapsuleBottom(s, next, c.center);
    if (c.isTrigger != s.isTrigger) contacts_.forget(s, false);
    unplace(s);
    snapshot(s);
    place(s);
}

void WorldImpl::keepCapsuleBottom(ColliderState& s, const ShapeDesc& next, Vec3 nextCenter) {
    const scene::Object& o = *s.object;
    Vec3 sc = absolute(o.lossyScale());
    auto bottom = [&](const ShapeDesc& d, Vec3 center) {
        float radius = std::isfinite(d.radius) ? std::max(d.radius, 0.0f) : 0.0f;
        float height = std::isfinite(d.height) ? std::max(d.height, 0.0f) : 0.0f;
        float half = std::max(height * sc.y * 0.5f, radius * std::max(sc.x, sc.z));
        return shapePoseOf(o, center).position - o.up() * half;
    };
    Vec3 shift = bottom(s.shape, s.center) - bottom(next, nextCenter);
    if (!detail::finite(shift) || shift.sqrLength() == 0) return;
    scene::Object& bodyObject = *s.body->object;
    bodyObject.setPosition(bodyObject.position() + shift);
}

void WorldImpl::mergePending(bool onlyPending) {
    for (auto& sp : colliders_) {
        ColliderState& s = *sp;
        bool wanted = s.placement == Placement::pendingMerge ||
                      (!onlyPending && s.placement == Placement::single && StaticGeometry::mergeable(s));
        if (!wanted) continue;
        unplace(s);
        statics_.add(s);
    }
    pendingMerges_ = 0;
    listsDirty_ = true;
    statics_.rebuild();
}

// ---- bodies ------------------------------------------------------------------------------

BodySettings WorldImpl::settingsOf(const Rigidbody& r) const {
    BodySettings s;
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
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &b->empty);
    b->body = std::make_unique<btRigidBody>(info);
    b->proxy.kind = ProxyKind::body;
    b->proxy.body = b.get();
    b->body->setUserPointer(&b->proxy);
    b->body->setLinearVelocity(toBt(r.velocity_));
    b->body->setAngularVelocity(toBt(r.angularVelocity_));
    BodyState& state = *b;
    r.state_ = b.get();
    bodies_.push_back(std::move(b));
    bodiesUnsorted_ = true;

    // Colliders already registered below this object may now belong to it.
    std::vector<Collider*> below;
    r.object().getComponentsInChildren(below, false);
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
    catchUpVelocity(*b);
    r.velocity_ = fromBt(b->body->getLinearVelocity());
    r.angularVelocity_ = fromBt(b->body->getAngularVelocity());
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

void WorldImpl::catchUpVelocity(BodyState& b) {
    btVector3 linear, angular;
    if (b.followedVelocity(linear, angular)) {
        b.body->setLinearVelocity(linear);
        b.body->setAngularVelocity(angular);
    }
    b.followed = false;
}

void WorldImpl::follow(BodyState& b, bool moved) {
    btRigidBody& body = *b.body;
    if (!moved && (!b.followed || body.getInterpolationWorldTransform() == body.getWorldTransform())) return;
    body.setInterpolationWorldTransform(body.getWorldTransform());
    b.followed = true;
    b.followStep = lastStep_;
}

void WorldImpl::dropFromWorld(BodyState& b) {
    if (b.inWorld) world_.removeRigidBody(b.body.get());
    b.inWorld = false;
}

Vec3 WorldImpl::centerOfMass(const BodyState& b) const {
    return b.object->position() + b.object->rotation() * b.centerOfMass;
}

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
            Pose child{s.local.position - b.centerOfMass, s.local.rotation};
            if (b.compound) b.compound->addChildShape(child.bt(), s.holder.shape.get());
            // Each part's own inertia turned into the body frame, plus the parallel-axis term.
            float m = mass * volumes[i] / total;
            btVector3 own;
            s.holder.shape->calculateLocalInertia(m, own);
            btMatrix3x3 rot(toBt(child.rotation));
            Vec3 d = child.position;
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
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    body.setDamping(dampingFor(b.settings.drag), dampingFor(b.settings.angularDrag));
    body.setAngularFactor(btVector3(b.settings.freeze[0] ? 0 : 1, b.settings.freeze[1] ? 0 : 1,
                                    b.settings.freeze[2] ? 0 : 1));
    body.setFlags(b.settings.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(b.settings.gravity ? toBt(gravity_) : btVector3(0, 0, 0));
    Pose placed = objectPose * Pose{b.centerOfMass, {}};
    btTransform t = finite(placed) ? placed.bt() : btTransform::getIdentity();
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);

    b.proxy.layer = b.settings.layer;
    b.proxy.queryLayers = layers;
    if (b.dynamic() || !b.parts.empty()) addToWorld(b);
    b.dirty = false;
    b.version = b.object->transformVersion();
}

void WorldImpl::teleport(BodyState& b, bool refreshBounds) {
    Pose p = poseOf(*b.object) * Pose{b.centerOfMass, {}};
    if (!finite(p)) return;
    btTransform t = p.bt();
    btRigidBody& body = *b.body;
    body.setWorldTransform(t);
    // A kinematic body keeps its last transform there, so the step gives it the velocity of
    // the move and it pushes what it meets.
    if (b.dynamic()) {
        body.setInterpolationWorldTransform(t);
        body.activate(true);
    }
    if (b.inWorld && refreshBounds) world_.updateSingleAabb(&body);
}

void WorldImpl::sortBodies() {
    for (auto& b : bodies_) b->depth = depthOf(*b->object);
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](const auto& x, const auto& y) { return x->depth < y->depth; });
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->index = i;
    bodiesUnsorted_ = false;
}

void WorldImpl::setGravity(Vec3 g) {
    gravity_ = g;
    world_.setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->settings.gravity) {
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
}

// ---- joints ------------------------------------------------------------------------------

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

// ---- module ------------------------------------------------------------------------------

void WorldImpl::sceneLoaded(scene::Scene&) { loading_ = true; }

void WorldImpl::sceneStarted(scene::Scene& scene) {
    loading_ = false;
    // Components that were enabled before this world existed (a module added late).
    std::vector<scene::Object*> stack;
    for (auto& r : scene.roots()) stack.push_back(r.get());
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    while (!stack.empty()) {
        scene::Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!scene::detail::ComponentState::created(*c) || !c->isActiveAndEnabled()) continue;
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && !r->state_) bodies.push_back(r);
            if (auto* k = dynamic_cast<Collider*>(c.get()); k && !k->state_) colliders.push_back(k);
            if (auto* j = dynamic_cast<Joint*>(c.get()); j && !j->state_) joints.push_back(j);
        }
        for (auto& ch : o->children()) stack.push_back(ch.get());
    }
    for (Rigidbody* r : bodies) addBody(*r);
    for (Collider* c : colliders) addCollider(*c);
    for (Joint* j : joints) addJoint(*j);
    mergePending(false);
    applyStructure();
}

void WorldImpl::sceneUnloading(scene::Scene& scene) {
    loading_ = false;
    std::vector<Joint*> joints;
    for (auto& js : joints_)
        if (belongsToUnloading(js->joint->object(), scene)) joints.push_back(js->joint);
    for (Joint* j : joints) removeJoint(*j);
    std::vector<Rigidbody*> bodies;
    for (auto& b : bodies_)
        if (belongsToUnloading(*b->object, scene)) bodies.push_back(b->rigidbody);
    for (Rigidbody* r : bodies) removeBody(*r, true);
    std::vector<Collider*> colliders;
    for (auto& s : colliders_)
        if (belongsToUnloading(*s->object, scene)) colliders.push_back(s->collider);
    for (Collider* c : colliders) removeCollider(*c, true);
    // What stays (kept across loads) leaves the merged shapes of the old scene.
    for (auto& s : colliders_)
        if (s->placement == Placement::merged || s->placement == Placement::pendingMerge) {
            unplace(*s);
            place(*s);
        }
    statics_.rebuild();
}

// ---- stepping ----------------------------------------------------------------------------

void WorldImpl::step(float seconds) {
    lastStep_ = seconds;
    lookForChanges();
    applyStructure();
    syncTransforms(false);
    applyForces();
    for (auto& b : bodies_) b->awakeBeforeStep = b->body->isActive();
    world_.stepSimulation(seconds, 0, seconds);
    ++steps_;
    writeBack();
    contacts_.collect(dispatcher_);
    contacts_.deliver();
}

void WorldImpl::refreshLists() {
    if (!listsDirty_) return;
    watched_.clear();
    merged_.clear();
    for (auto& s : colliders_) (s->placement == Placement::merged ? merged_ : watched_).push_back(s.get());
    listsDirty_ = false;
}

template <class F> void WorldImpl::forWatched(bool everyMerged, F&& f) {
    for (size_t i = 0; i < watched_.size(); ++i) f(*watched_[i]);
    size_t first = everyMerged ? 0 : size_t(steps_ % kMergedSlices);
    size_t stride = everyMerged ? 1 : kMergedSlices;
    for (size_t i = first; i < merged_.size(); i += stride) f(*merged_[i]);
}

void WorldImpl::lookForChanges() {
    refreshLists();
    std::vector<Collider*> gone;
    forWatched(false, [&](ColliderState& s) {
        const Collider& c = *s.collider;
        if (s.object->removalPending()) {
            gone.push_back(s.collider);
            return;
        }
        if (c.isTrigger != s.isTrigger || !sameBits(c.center, s.center) ||
            s.object->layer() != s.layer || shapeChanged(s))
            colliderChanged(s);
    });
    for (Collider* c : gone) removeCollider(*c, true);

    std::vector<Rigidbody*> goneBodies;
    for (auto& b : bodies_) {
        if (b->object->removalPending()) {
            goneBodies.push_back(b->rigidbody);
            continue;
        }
        BodySettings now = settingsOf(*b->rigidbody);
        if (now != b->settings) {
            b->settings = now;
            b->dirty = true;
            markStructure();
        }
    }
    for (Rigidbody* r : goneBodies) removeBody(*r, true);

    for (auto& js : joints_) {
        JointSettings now = settingsOf(*js->joint);
        if (now == js->settings) continue;
        bool framesMoved = now.connected != js->settings.connected || now.anchor != js->settings.anchor ||
                           now.axis != js->settings.axis || now.swingAxis != js->settings.swingAxis ||
                           now.kind != js->settings.kind;
        js->settings = now;
        disconnect(*js);
        if (framesMoved) js->framesKnown = false;
        js->failed = false;
        jointsDirty_ = true;
        markStructure();
    }
}

void WorldImpl::applyStructure() {
    if (!structureDirty_ && layerGeneration_ == layerMatrixGeneration()) return;
    structureDirty_ = false;
    if (pendingMerges_ > 0) mergePending(true);
    if (statics_.dirty()) statics_.rebuild();
    if (bodiesUnsorted_) sortBodies();
    for (auto& b : bodies_)
        if (b->dirty) rebuild(*b);
    if (jointsDirty_) connectJoints();
    if (layerGeneration_ != layerMatrixGeneration()) refilterPairs();
}

void WorldImpl::refilterPairs() {
    layerGeneration_ = layerMatrixGeneration();
    auto& objects = world_.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) world_.refreshBroadphaseProxy(objects[i]);
}

void WorldImpl::syncTransforms(bool forQuery) {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        uint64_t v = b.object->transformVersion();
        bool moved = v != b.version;
        if (!b.inWorld) {
            // Nothing can hit it there: steps alone follow its object.
            if (forQuery) continue;
            follow(b, moved);
        }
        if (!moved) continue;
        b.version = v;
        if (b.object->parent() != b.parent) {
            b.parent = b.object->parent();
            bodiesUnsorted_ = true;
        }
        // A step refreshes the bounds of awake bodies itself.
        teleport(b, forQuery);
    }
    if (bodiesUnsorted_) sortBodies();
    refreshLists();
    forWatched(forQuery, [&](ColliderState& s) {
        uint64_t v = s.object->transformVersion();
        if (v != s.version) {
            s.version = v;
            syncCollider(s);
        }
    });
}

void WorldImpl::syncCollider(ColliderState& s) {
    const scene::Object& o = *s.object;
    if (o.parent() != s.parent) {
        // Re-parented: it may belong to another body now.
        s.parent = o.parent();
        Rigidbody* r = nearestBody(o);
        BodyState* owner = r ? r->state_ : nullptr;
        if (owner != s.body || (!r && s.placement == Placement::waiting)) {
            contacts_.forget(s, true);
            unplace(s);
            snapshot(s);
            place(s);
            return;
        }
    }
    Vec3 scaleNow = o.lossyScale();
    if (scaleNow != s.scale && s.placement != Placement::waiting) {
        unplace(s);
        snapshot(s);
        place(s);
        return;
    }
    // A part on the body's own object moves with the body; its pose is taken at rebuilds.
    if (s.placement == Placement::part && &o == s.body->object) return;
    Pose pose = shapePoseOf(o, s.center);
    switch (s.placement) {
        case Placement::part: {
            s.pose = pose;
            Pose local = poseOf(*s.body->object).inverse() * pose;
            if (samePose(local, s.local) || !s.body->compound) break;
            s.local = local;
            Pose child{local.position - s.body->centerOfMass, local.rotation};
            s.body->compound->updateChildTransform(s.child, child.bt());
            if (s.body->inWorld) world_.updateSingleAabb(s.body->body.get());
            break;
        }
        case Placement::trigger:
        case Placement::single:
            s.pose = pose;
            if (!finite(pose)) break;
            s.object3d->setWorldTransform(pose.bt());
            world_.updateSingleAabb(s.object3d.get());
            break;
        case Placement::merged:
            if (samePose(pose, s.pose)) break;
            // A static that moves is better off on its own than in a rebuilt merge.
            unplace(s);
            s.pose = pose;
            makeOwnObject(s, nullptr);
            break;
        case Placement::pendingMerge: s.pose = pose; break;
        case Placement::waiting: s.pose = pose; break;
    }
}

void WorldImpl::applyForces() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        PendingForces& f = b.pending;
        if (!f.any) continue;
        if (b.dynamic() && b.inWorld) {
            btRigidBody& body = *b.body;
            float mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
            btVector3 dv = toBt(f.impulse) * body.getInvMass() + toBt(f.velocityChange);
            body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
            body.applyCentralForce(toBt(f.force + f.acceleration * mass));
            body.applyTorque(toBt(f.torque));
            const btMatrix3x3& turn = body.getWorldTransform().getBasis();
            btVector3 local = (turn.transpose() * toBt(f.angularAcceleration)) * body.getLocalInertia();
            body.applyTorque(turn * local);
            body.applyTorqueImpulse(toBt(f.angularImpulse));
            body.setAngularVelocity(body.getAngularVelocity() +
                                    toBt(f.angularVelocityChange) * body.getAngularFactor());
            body.activate(true);
        }
        f = PendingForces{};
    }
}

void WorldImpl::writeBack() {
    bool stale = false;
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.inWorld || b.kinematic() || !b.awakeBeforeStep) {
            // Moved along with a parent that was written back: the next look teleports it.
            stale = stale || b.object->transformVersion() != b.version;
            continue;
        }
        Pose p = Pose::of(b.body->getWorldTransform()) * Pose{-b.centerOfMass, {}};
        if (!finite(p)) continue;
        b.object->setPosition(p.position);
        b.object->setRotation(p.rotation);
        b.version = b.object->transformVersion();
        for (ColliderState* s : b.parts) s->version = s->object->transformVersion();
        for (ColliderState* s : b.triggers) {
            s->version = s->object->transformVersion();
            syncCollider(*s);
        }
    }
    if (!stale) markTransformsSeen();
}

// ---- queries -----------------------------------------------------------------------------

bool WorldImpl::transformsMayHaveMoved() {
    if (!probeWorks_) return true;
    uint64_t now = bump(*probe_);
    bool moved = now != probeStamp_ + 1;
    probeStamp_ = now;
    return moved;
}

void WorldImpl::markTransformsSeen() {
    if (probeWorks_) probeStamp_ = bump(*probe_);
}

void WorldImpl::prepareQuery() {
    if (pendingMerges_ > 0) mergePending(true);
    if (structureDirty_) applyStructure();
    if (transformsMayHaveMoved()) {
        syncTransforms(true);
        markTransformsSeen();
    }
}

float WorldImpl::rayReach(Vec3 origin) {
    btVector3 lo, hi;
    broadphase_.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
        far = std::max(far, (corner - toBt(origin)).length());
    }
    return far + 1.0f;
}

}  // namespace platform::physics::detail
