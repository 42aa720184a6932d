#pragma once
// The static colliders of a scene merged per layer into a few Bullet objects: one compound of
// boxes for contacts and overlaps, one triangle mesh of the mesh colliders, and one triangle
// mesh of boxes and meshes together that only rays see (Bullet casts rays through a triangle
// tree about twice as fast as through a compound of boxes).
//
// Members leave at once (their shapes stop being reported); the Bullet objects are rebuilt
// lazily, before the next step or query.

#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include "platform/physics/detail/collider_state.h"
#include "platform/physics/detail/proxy.h"
#include "platform/physics/detail/shape_factory.h"

namespace platform::physics::detail {

// One Bullet object of a group and which member each of its parts came from.
struct MergedPart {
    std::unique_ptr<btCollisionObject> object;
    Proxy proxy;
    std::vector<uint32_t> slots;  // per compound child or triangle: index into StaticGroup::built
};

struct StaticGroup {
    int layer = 0;
    std::vector<ColliderState*> members;
    bool dirty = false;
    // The members at the last build; a slot turns null when its collider leaves.
    std::vector<ColliderState*> built;
    std::vector<ShapeHolder> boxes;
    std::unique_ptr<btCompoundShape> solidShape;
    MergedPart solid;
    std::unique_ptr<btTriangleMesh> meshTriangles;
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;
    MergedPart mesh;
    std::unique_ptr<btTriangleMesh> queryTriangles;
    std::unique_ptr<btBvhTriangleMeshShape> queryShape;
    MergedPart query;
};

class StaticGeometry {
public:
    explicit StaticGeometry(btCollisionWorld& world);
    ~StaticGeometry();
    StaticGeometry(const StaticGeometry&) = delete;
    StaticGeometry& operator=(const StaticGeometry&) = delete;

    // Boxes and meshes that are not triggers merge; spheres and capsules stay single.
    static bool mergeable(const ColliderState& c);

    // Joins the group of the collider's layer (state.layer, state.pose, state.scale and
    // state.shape must be current) at the next rebuild.
    void add(ColliderState& c);
    // Leaves the group now.
    void remove(ColliderState& c);
    bool dirty() const { return dirty_; }
    void rebuild();
    // Leaves every member (their placement is left to the caller) and drops the objects.
    void clear();
    // Bullet objects the groups hold now.
    int objectCount() const;

private:
    StaticGroup& groupFor(int layer);
    void build(StaticGroup& g);
    void unbuild(StaticGroup& g);
    void addPart(MergedPart& part, btCollisionShape* shape, ProxyKind kind, StaticGroup& g);

    btCollisionWorld& world_;
    std::vector<std::unique_ptr<StaticGroup>> groups_;
    bool dirty_ = false;
};

}  // namespace platform::physics::detail
