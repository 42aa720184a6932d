/*
 * Answers ray and sphere queries on the current world by running Bullet's tests with callbacks
 * that choose which contacts count. Each query rejects unusable input, has the world prepare
 * itself and only then runs the test. Filtering takes two stages: needsCollision() drops whole
 * Bullet objects by their layer bits, then addSingleResult() finds the exact collider and checks
 * that one's layer, because a Bullet object may stand for several colliders.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "platform/physics/collider.h"
#include "platform/physics/detail/layer_filter.h"
#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace platform::physics {
namespace {

using detail::ColliderState;
using detail::Proxy;
using detail::ProxyKind;

bool inMask(const ColliderState& s, uint32_t mask) { return (mask >> s.layer) & 1u; }

// The closest hit that is not a collider the ray starts in, a trigger, a layer outside the
// mask or an object on its way out.
class ClosestHit : public btCollisionWorld::RayResultCallback {
public:
    ClosestHit(Vec3 origin, uint32_t mask) : origin_(origin), mask_(mask) {}

    // Passing here only means that some collider behind the object may match; the exact layer is
    // checked once the hit is resolved.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = detail::proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && p->hitByRays() && (p->queryLayers & mask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const Proxy* p = detail::proxyOf(r.m_collisionObject);
        // The triangle index tells resolveCollider() which part of the object was struck; -1
        // stands for a hit without shape information.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* s = p ? detail::resolveCollider(*p, index) : nullptr;
        // Returning the fraction unchanged rejects the hit without shortening the ray, so a
        // collider farther along can still be found.
        if (!s || !inMask(*s, mask_) || s->object->removalPending()) return m_closestHitFraction;
        // Bullet skips convex shapes a ray starts in, but the merged triangles have no inside.
        if (p->kind == ProxyKind::queryMesh && s->shape.kind == detail::ShapeKind::box &&
            detail::insideBox(origin_, detail::boxHalfExtents(s->shape, s->scale), s->pose))
            return m_closestHitFraction;
        // Bullet leaves out what lies beyond this fraction, so each accepted hit shortens the ray
        // and the last one accepted is the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = s;
        // A local normal is only a direction, so it is turned by the object's rotation and its
        // position is left out.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    ColliderState* hit = nullptr;
    btVector3 normal;

private:
    Vec3 origin_;
    uint32_t mask_;
};

// Gathers the colliders that touch the probe object, which is told apart from the others by its
// address.
class Overlaps : public btCollisionWorld::ContactResultCallback {
public:
    Overlaps(const btCollisionObject* probe, uint32_t mask) : probe_(probe), mask_(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* p = detail::proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return p && p->overlaps() && (p->queryLayers & mask_) != 0;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes. Bullet can report such near misses,
        // while a distance of exactly 0 counts as touching.
        if (point.getDistance() > 0) return 0;
        // The probe can come as either side of the pair, so the other side's wrapper and index
        // must be picked together.
        bool probeFirst = w0->getCollisionObject() == probe_;
        const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
        int index = probeFirst ? index1 : index0;
        // A negative index names no part of the shape, so the one held by the wrapper is used
        // instead.
        if (index < 0) index = other->m_index;
        const Proxy* p = detail::proxyOf(other->getCollisionObject());
        ColliderState* s = p ? detail::resolveCollider(*p, index) : nullptr;
        if (!s || !inMask(*s, mask_) || s->object->removalPending()) return 0;
        // One collider can give several contact points, so it is added only if it is not in the
        // list yet.
        if (std::find(found.begin(), found.end(), s->collider) == found.end()) found.push_back(s->collider);
        return 0;
    }

    std::vector<Collider*> found;

private:
    const btCollisionObject* probe_;
    uint32_t mask_;
};

}  // namespace

scene::Object* RaycastHit::bodyObject() const {
    if (body) return &body->object();
    return object;
}

bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t mask) {
    detail::WorldImpl* w = detail::WorldImpl::current();
    Vec3 dir = ray.direction.normalized();
    // Written as !(maxDistance > 0) so that NaN is refused too; infinity passes and is cut down
    // below.
    if (!w || dir.sqrLength() == 0 || !detail::finite(ray.origin) || !(maxDistance > 0)) return false;
    w->prepareQuery();
    // Bullet needs a finite end point, so an infinite distance becomes the world's reach from this
    // origin.
    float length = std::min(maxDistance, w->rayReach(ray.origin));
    btVector3 from = detail::toBt(ray.origin);
    btVector3 to = detail::toBt(ray.origin + dir * length);
    ClosestHit cb(ray.origin, mask);
    w->dynamics().rayTest(from, to, cb);
    if (!cb.hit) return false;
    ColliderState& s = *cb.hit;
    // The fraction is relative to the shortened ray and `dir` has unit length, so a fraction of
    // 0.2 on a 50 m ray is 10 m.
    hit.distance = cb.m_closestHitFraction * length;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = detail::fromBt(cb.normal).normalized();
    hit.collider = s.collider;
    hit.object = s.object;
    hit.body = s.collider->attachedRigidbody();
    return true;
}

std::vector<Collider*> overlapSphere(Vec3 centre, float radius, uint32_t mask) {
    detail::WorldImpl* w = detail::WorldImpl::current();
    if (!w || !(radius >= 0) || !std::isfinite(radius) || !detail::finite(centre)) return {};
    w->prepareQuery();
    // A radius of 0 is allowed and is raised to 0.1 mm, so the probe keeps some size.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world, so it and its shape can live on the stack for the
    // length of the test.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), detail::toBt(centre)));
    Overlaps cb(&probe, mask);
    w->dynamics().contactTest(&probe, cb);
    return std::move(cb.found);
}

void setLayerCollision(int a, int b, bool collide) { detail::setLayersCollide(a, b, collide); }

bool layersCollide(int a, int b) { return detail::layersCollide(a, b); }

}  // namespace platform::physics
