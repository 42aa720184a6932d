/*
 * Keeps static colliders in one group per layer and turns each group into up to three Bullet
 * objects. add() and remove() change only the bookkeeping and mark the group dirty; rebuild() then
 * tears down and builds the dirty groups again. During a build each collider gets a slot in
 * `built`, and the parts record that slot per compound child or triangle, so a Bullet hit index
 * leads back to a collider. The world is held by reference and has to outlive this object, whose
 * destructor still removes objects from it.
 */
#include "platform/physics/detail/static_geometry.h"

#include <algorithm>

namespace platform::physics::detail {

StaticGeometry::StaticGeometry(btCollisionWorld& world) : world_(world) {}

StaticGeometry::~StaticGeometry() { clear(); }

bool StaticGeometry::mergeable(const ColliderState& c) {
    return !c.isTrigger && (c.shape.kind == ShapeKind::box || c.shape.kind == ShapeKind::mesh);
}

// Groups live behind unique_ptr, so the pointers kept in colliders and proxies survive growth of
// the vector.
StaticGroup& StaticGeometry::groupFor(int layer) {
    for (auto& g : groups_)
        if (g->layer == layer) return *g;
    groups_.push_back(std::make_unique<StaticGroup>());
    groups_.back()->layer = layer;
    return *groups_.back();
}

// The collider must not be in a group already: membership is not checked here, and a second add
// would list it twice.
void StaticGeometry::add(ColliderState& c) {
    StaticGroup& g = groupFor(c.layer);
    g.members.push_back(&c);
    g.dirty = dirty_ = true;
    c.group = &g;
    c.placement = Placement::merged;
}

void StaticGeometry::remove(ColliderState& c) {
    StaticGroup* g = c.group;
    if (!g) return;
    auto it = std::find(g->members.begin(), g->members.end(), &c);
    if (it != g->members.end()) g->members.erase(it);
    // The slot is emptied, not erased, so the later indices still fit the built objects: {A, B, C}
    // without B is {A, null, C}. Comparing the pointer guards against a groupSlot left over from
    // an earlier build.
    if (c.groupSlot < g->built.size() && g->built[c.groupSlot] == &c) g->built[c.groupSlot] = nullptr;
    c.group = nullptr;
    g->dirty = dirty_ = true;
}

void StaticGeometry::rebuild() {
    for (auto& g : groups_)
        if (g->dirty) {
            unbuild(*g);
            build(*g);
        }
    // An emptied group was marked dirty by remove(), so the loop above has already taken its
    // objects out of the world.
    groups_.erase(std::remove_if(groups_.begin(), groups_.end(),
                                 [](const auto& g) { return g->members.empty(); }),
                  groups_.end());
    dirty_ = false;
}

void StaticGeometry::clear() {
    for (auto& g : groups_) {
        unbuild(*g);
        for (ColliderState* c : g->members) c->group = nullptr;
    }
    groups_.clear();
    dirty_ = false;
}

int StaticGeometry::objectCount() const {
    int n = 0;
    for (auto& g : groups_) n += (g->solid.object ? 1 : 0) + (g->mesh.object ? 1 : 0) + (g->query.object ? 1 : 0);
    return n;
}

// Order matters: objects leave the world before they are freed, and a shape goes before the data
// it points to, the compound before its boxes and the mesh shapes before their triangles.
void StaticGeometry::unbuild(StaticGroup& g) {
    for (MergedPart* p : {&g.solid, &g.mesh, &g.query}) {
        if (p->object) world_.removeCollisionObject(p->object.get());
        p->object.reset();
        p->slots.clear();
    }
    g.solidShape.reset();
    g.boxes.clear();
    g.meshShape.reset();
    g.meshTriangles.reset();
    g.queryShape.reset();
    g.queryTriangles.reset();
    g.built.clear();
}

void StaticGeometry::addPart(MergedPart& part, btCollisionShape* shape, ProxyKind kind,
                             StaticGroup& g) {
    part.proxy = Proxy{};
    part.proxy.kind = kind;
    part.proxy.layer = g.layer;
    // Layer 3 gives the mask 8. The shift needs a layer from 0 to 31.
    part.proxy.queryLayers = 1u << g.layer;
    part.proxy.group = &g;
    part.object = std::make_unique<btCollisionObject>();
    part.object->setCollisionShape(shape);
    part.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    part.object->setUserPointer(&part.proxy);
    world_.addCollisionObject(part.object.get());
    // Sleeping bodies resting on it then cost nothing until they wake.
    part.object->setActivationState(ISLAND_SLEEPING);
    world_.updateSingleAabb(part.object.get());
}

void StaticGeometry::build(StaticGroup& g) {
    g.dirty = false;
    if (g.members.empty()) return;
    g.built.clear();
    // A collider with a non-finite position or rotation stays a member but gets no slot, and so no
    // geometry until a later build finds it finite.
    for (ColliderState* c : g.members)
        if (finite(c->pose.position) && finite(c->pose.rotation)) g.built.push_back(c);
    bool anyBox = false, anyMesh = false;
    for (ColliderState* c : g.built) (c->shape.kind == ShapeKind::box ? anyBox : anyMesh) = true;
    if (anyBox) {
        g.solidShape = std::make_unique<btCompoundShape>(true, int(g.built.size()));
    }
    g.queryTriangles = std::make_unique<btTriangleMesh>();
    if (anyMesh) g.meshTriangles = std::make_unique<btTriangleMesh>();
    for (uint32_t slot = 0; slot < g.built.size(); ++slot) {
        ColliderState& c = *g.built[slot];
        c.groupSlot = slot;
        if (c.shape.kind == ShapeKind::box) {
            Vec3 h = boxHalfExtents(c.shape, c.scale);
            // The vector may move its holders as it grows; the compound points at the heap shapes,
            // which stay put.
            g.boxes.push_back(makeShape(c.shape, c.scale));
            g.solidShape->addChildShape(c.pose.bt(), g.boxes.back().shape.get());
            g.solid.slots.push_back(slot);
            addBoxTriangles(*g.queryTriangles, h, c.pose);
            // One entry per triangle. A box in slot 0 followed by a two-triangle mesh in slot 1
            // gives twelve 0s and two 1s, so triangle 12 belongs to slot 1.
            g.query.slots.insert(g.query.slots.end(), 12, slot);
            continue;
        }
        const MeshData* m = c.shape.mesh.get();
        if (!m) continue;
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            btVector3 v[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                uint32_t idx = m->indices[i + k];
                ok = ok && idx < m->vertices.size();
                if (ok) v[k] = toBt(c.pose.apply(scale(m->vertices[idx], c.scale)));
            }
            // A skipped triangle must add no slot either, or every later triangle would map to the
            // wrong entry.
            if (!ok) continue;
            g.meshTriangles->addTriangle(v[0], v[1], v[2]);
            g.mesh.slots.push_back(slot);
            g.queryTriangles->addTriangle(v[0], v[1], v[2]);
            g.query.slots.push_back(slot);
        }
    }
    if (g.solidShape) addPart(g.solid, g.solidShape.get(), ProxyKind::mergedSolid, g);
    if (g.meshTriangles && g.meshTriangles->getNumTriangles() > 0) {
        g.meshShape = std::make_unique<btBvhTriangleMeshShape>(g.meshTriangles.get(), true);
        addPart(g.mesh, g.meshShape.get(), ProxyKind::mergedMesh, g);
    }
    if (g.queryTriangles->getNumTriangles() > 0) {
        g.queryShape = std::make_unique<btBvhTriangleMeshShape>(g.queryTriangles.get(), true);
        addPart(g.query, g.queryShape.get(), ProxyKind::queryMesh, g);
    }
}

}  // namespace platform::physics::detail
