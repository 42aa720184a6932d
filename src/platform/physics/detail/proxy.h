#pragma once
// What stands behind each Bullet collision object (its user pointer): a body, a collider of its
// own, or one of the merged static shapes of a layer. Filters and queries read it.

#include <cstdint>

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace platform::physics::detail {

struct BodyState;
struct ColliderState;
struct StaticGroup;

enum class ProxyKind : uint8_t {
    body,         // a Rigidbody's compound of solid colliders
    trigger,      // one trigger collider
    single,       // one static collider of its own (added late, moved, sphere or capsule)
    mergedSolid,  // a layer's static boxes, for contacts and overlaps
    mergedMesh,   // a layer's static mesh colliders, for contacts and overlaps
    queryMesh,    // a layer's static boxes and meshes as triangles, for rays only
};

struct Proxy {
    ProxyKind kind = ProxyKind::single;
    int layer = 0;               // the collision matrix row
    uint32_t queryLayers = 0;    // bits of the layers of the colliders inside
    BodyState* body = nullptr;   // body, or the body a trigger belongs to
    ColliderState* collider = nullptr;  // trigger, single
    StaticGroup* group = nullptr;       // merged kinds

    bool collides() const { return kind != ProxyKind::queryMesh; }
    bool hitByRays() const {
        return kind == ProxyKind::body || kind == ProxyKind::single || kind == ProxyKind::queryMesh;
    }
    bool overlaps() const { return kind != ProxyKind::queryMesh; }
};

inline Proxy* proxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// The collider behind one part of a proxy: `index` is the compound child or triangle index
// Bullet reports, ignored for single-collider proxies. nullptr when that part is gone.
ColliderState* resolveCollider(const Proxy& proxy, int index);

}  // namespace platform::physics::detail

