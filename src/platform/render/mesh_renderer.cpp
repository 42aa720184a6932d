#include "platform/render/mesh_renderer.h"

#include "platform/render/mesh_data.h"

namespace platform::render {

const MeshData* MeshRenderer::meshData() const { return primitiveMesh(mesh); }

void MeshRenderer::describe(scene::TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("isStatic", &MeshRenderer::isStatic);
}

std::string MeshRenderer::validate() const {
    if (meshData()) return {};
    std::string names;
    for (auto n : primitiveNames()) names += (names.empty() ? "" : ", ") + std::string(n);
    return "mesh: expected one of " + names + ", got \"" + mesh + "\"";
}

}  // namespace platform::render
