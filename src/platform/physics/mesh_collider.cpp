/*
 * Supplies a collider's triangles, either handed over in code or loaded on demand through one
 * source function shared by the program. data() decides which applies; shape() and localExtents()
 * both go through it, so whichever runs first after `mesh` changes does the load. New triangles
 * arrive in a new MeshData rather than by editing the old one, so a descriptor that still shares
 * the old data is not disturbed.
 */
#include "platform/physics/mesh_collider.h"

#include <algorithm>

namespace platform::physics {
namespace {

MeshCollider::ModelMeshSource& modelSource() {
    static MeshCollider::ModelMeshSource source;
    return source;
}

}  // namespace

void MeshCollider::setModelMeshSource(ModelMeshSource source) { modelSource() = std::move(source); }

void MeshCollider::setTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    auto d = std::make_shared<detail::MeshData>();
    d->vertices = std::move(vertices);
    d->indices = std::move(indices);
    data_ = std::move(d);
    // Non-null data with an empty name marks triangles given in code, which data() then returns
    // whatever `mesh` says.
    loadedModel_.clear();
}

const detail::MeshData* MeshCollider::data() const {
    // Triangles given in code win; otherwise the named model, loaded once per name.
    bool fromCode = data_ && loadedModel_.empty();
    if (fromCode || mesh.empty() || !modelSource() || loadedModel_ == mesh.name) return data_.get();
    auto d = std::make_shared<detail::MeshData>();
    // A failed load may have filled the arrays in part, so empty data replaces them. The name is
    // still recorded below, so a missing model is asked for once and not at every call.
    if (!modelSource()(mesh.name, d->vertices, d->indices)) d = std::make_shared<detail::MeshData>();
    data_ = std::move(d);
    loadedModel_ = mesh.name;
    return data_.get();
}

std::string MeshCollider::validate() const {
    if (!mesh.empty() && modelSource()) {
        detail::MeshData probe;
        if (!modelSource()(mesh.name, probe.vertices, probe.indices))
            return "mesh: no model named \"" + mesh.name + "\"";
    }
    return Collider::validate();
}

detail::ShapeDesc MeshCollider::shape() const {
    // Called for its effect on data_, which the descriptor then shares.
    data();
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::mesh;
    d.mesh = data_;
    return d;
}

Vec3 MeshCollider::localExtents() const {
    const detail::MeshData* m = data();
    Vec3 e;
    // Takes the largest distance from the origin on each axis, not the box's width: x values from
    // -1 to 3 give 3.
    if (m)
        for (Vec3 v : m->vertices)
            e = {std::max(e.x, std::abs(v.x)), std::max(e.y, std::abs(v.y)), std::max(e.z, std::abs(v.z))};
    return e;
}

void MeshCollider::describe(scene::TypeBuilder<MeshCollider>& t) {
    describeCollider(t);
    t.field("mesh", &MeshCollider::mesh);
}

}  // namespace platform::physics
