/*
 * Resolves the mesh and material names a component carries to a shared mesh and a list position,
 * and lists its fields for the type system. The names are looked up again on each call, so nothing
 * needs refreshing when one changes. validate goes through the same lookups, so it rejects exactly
 * the names they cannot resolve.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/mesh_data.h"

namespace platform::render {

const MeshData* MeshRenderer::meshData() const { return primitiveMesh(mesh); }

const std::vector<std::string_view>& MeshRenderer::materialNames() {
    // Order matters: materialIndex returns positions in this list, "plain" 0 to "grass" 9, so a
    // name inserted midway shifts those after it.
    static const std::vector<std::string_view> names = {
        "plain", "plaster", "stone", "concrete", "brick", "earth", "asphalt", "metal", "wood",
        "grass"};
    return names;
}

int MeshRenderer::materialIndex() const {
    const auto& names = materialNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == material) return static_cast<int>(i);
    return -1;
}

void MeshRenderer::describe(scene::TypeBuilder<MeshRenderer>& t) {
    t.field("mesh", &MeshRenderer::mesh)
        .field("color", &MeshRenderer::color)
        .field("isStatic", &MeshRenderer::isStatic)
        .field("material", &MeshRenderer::material)
        .field("occlusion", &MeshRenderer::occlusion)
        .field("castsShadow", &MeshRenderer::castsShadow);
}

namespace {

std::string joined(const std::vector<std::string_view>& names) {
    std::string out;
    for (auto n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

}  // namespace

std::string MeshRenderer::validate() const {
    if (!meshData())
        return "mesh: expected one of " + joined(primitiveNames()) + ", got \"" + mesh + "\"";
    if (materialIndex() < 0)
        return "material: expected one of " + joined(materialNames()) + ", got \"" + material +
               "\"";
    // Negating the range test also rejects NaN, which fails every comparison.
    if (!(occlusion >= 0 && occlusion <= 1))
        return "occlusion: expected a number from 0 to 1, got " + std::to_string(occlusion);
    return {};
}

}  // namespace platform::render
