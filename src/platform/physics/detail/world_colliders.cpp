// Colliders: where each one sits in Bullet (a part of a body, an object of its own, a trigger,
// or merged into the static city geometry) and moving it when it changes.

#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/detail/world_helpers.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"
#include "platform/core/log.h"

namespace platform::physics::detail {

// Copies what the collider and its object say now. Later changes are found by comparing against
// this copy, and place() and the shape code read the copy, so it has to be current before they
// run.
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
    // Has to precede place(), which decides by the copied kind, trigger flag and centre.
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
    // Swaps with the last entry so that only one index changes: {A, B, C, D} without B becomes {A,
    // D, C}, and D gets index 1. The order of the list therefore says nothing about age.
    std::swap(colliders_[i], colliders_.back());
    colliders_[i]->index = i;
    colliders_.pop_back();
}

// Chooses the collider's place from the nearest Rigidbody, its kind and its trigger flag. It
// expects a collider that holds no place yet; callers with a placed one run unplace() first.
void WorldImpl::place(ColliderState& s) {
    listsDirty_ = true;
    s.pose = shapePoseOf(*s.object, s.center);
    if (Rigidbody* r = nearestBody(*s.object)) {
        BodyState* b = r->state_;
        // A Rigidbody without state is not registered yet; addBody() places these colliders when
        // it is.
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
        // The Bullet shape does not contain the new part until rebuild() runs for this body.
        b->dirty = true;
        markStructure();
        return;
    }
    // While loading, the collider gets no Bullet object of its own, since mergePending() would
    // soon throw it away.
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
    // The proxy points back at the state, which stays at one address because colliders_ holds it
    // by unique_ptr.
    s.proxy.collider = &s;
    s.object3d = std::make_unique<btCollisionObject>();
    s.object3d->setCollisionShape(s.holder.shape.get());
    s.object3d->setWorldTransform(finite(s.pose) ? s.pose.bt() : btTransform::getIdentity());
    s.object3d->setUserPointer(&s.proxy);
    // A trigger under a body moves with it and is kinematic, kept awake below; an object without a
    // body is static and starts asleep.
    int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.object3d->setCollisionFlags(flags);
    world_.addCollisionObject(s.object3d.get());
    s.object3d->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

// Undoes whatever place() or a merge did and leaves the collider waiting, ready for another
// place(). The placement must be truthful: the erase calls need the collider to be in the list it
// names.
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
            // Out of the world first, then the object, then the shape it points to.
            world_.removeCollisionObject(s.object3d.get());
            s.object3d.reset();
            s.holder = {};
            break;
        // The merged triangles stay in Bullet until the next rebuild; the emptied slot marks them
        // as gone.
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
    // Runs before unplace(), which clears s.body, and before snapshot(), which overwrites the old
    // size. The snapshot then also picks up the moved position.
    if (s.body && s.shape.kind == ShapeKind::capsule && next.kind == ShapeKind::capsule &&
        (next.height != s.shape.height || next.radius != s.shape.radius))
        keepCapsuleBottom(s, next, c.center);
    if (c.isTrigger != s.isTrigger) contacts_.forget(s, false);
    unplace(s);
    snapshot(s);
    place(s);
}

// Moves the body so that the capsule's lowest point stays where it was. At scale 1, radius 0.5 and
// the same centre, height 2 to 1 lifts the bottom from -1 to -0.5, so the body goes down by 0.5.
void WorldImpl::keepCapsuleBottom(ColliderState& s, const ShapeDesc& next, Vec3 nextCenter) {
    const scene::Object& o = *s.object;
    Vec3 sc = absolute(o.lossyScale());
    auto bottom = [&](const ShapeDesc& d, Vec3 center) {
        float radius = std::isfinite(d.radius) ? std::max(d.radius, 0.0f) : 0.0f;
        float height = std::isfinite(d.height) ? std::max(d.height, 0.0f) : 0.0f;
        // A capsule shorter than its diameter is a sphere, so the radius is the least it reaches
        // down.
        float half = std::max(height * sc.y * 0.5f, radius * std::max(sc.x, sc.z));
        return shapePoseOf(o, center).position - o.up() * half;
    };
    Vec3 shift = bottom(s.shape, s.center) - bottom(next, nextCenter);
    if (!detail::finite(shift) || shift.sqrLength() == 0) return;
    scene::Object& bodyObject = *s.body->object;
    bodyObject.setPosition(bodyObject.position() + shift);
}

// Moves waiting colliders into the static geometry, and with onlyPending false also mergeable ones
// that have their own object. Each leaves its old place first, so it is not in Bullet twice;
// unplace() does not touch colliders_ itself, so the loop stays valid.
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
    // Builds once after the loop, so a layer with many new members is rebuilt a single time.
    statics_.rebuild();
}

}  // namespace platform::physics::detail
