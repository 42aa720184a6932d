#pragma once
// A static triangle-mesh collider for static world geometry. It takes no part on an object that
// belongs to a body (Bullet cannot move concave meshes); use boxes, spheres or capsules there.
//
// The triangles come from code (setTriangles) or from the model named by `mesh`, through the
// source that the model loader installs with setModelMeshSource. Without either it is empty.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/asset.h"

namespace platform::physics {

class MeshCollider : public Collider {
public:
    scene::Model mesh;  // scene field: a model whose triangles are used

    // Gives the triangles (vertices local to the object, before its scale; three indices per
    // triangle). Indices out of range are skipped. Takes effect at the next physics step.
    void setTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices);

    // Fills vertices and indices of a named model; false when there is no such model.
    using ModelMeshSource = std::function<bool(const std::string& model, std::vector<Vec3>& vertices,
                                               std::vector<uint32_t>& indices)>;
    // Called once by the model loader at start-up.
    static void setModelMeshSource(ModelMeshSource source);

    // "mesh: no model named ..." when a source is installed and lacks it; "" when fine.
    std::string validate() const override;
    detail::ShapeDesc shape() const override;

    static void describe(scene::TypeBuilder<MeshCollider>& t);

protected:
    Vec3 localExtents() const override;

private:
    const detail::MeshData* data() const;

    mutable std::shared_ptr<const detail::MeshData> data_;
    mutable std::string loadedModel_;
};

}  // namespace platform::physics
