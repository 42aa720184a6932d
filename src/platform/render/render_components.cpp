/*
 * Adds four component types to the shared type registry; scene and prefab files refer to them by
 * these strings, so renaming one breaks files that use it.
 */
#include "platform/render/render_components.h"

#include "platform/render/environment.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/point_light.h"
#include "platform/render/skinned_mesh_renderer.h"

namespace platform::render {

void registerRenderComponents() {
    auto& registry = scene::TypeRegistry::instance();
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Environment>("Environment");
    registry.add<PointLight>("PointLight");
    registry.add<SkinnedMeshRenderer>("SkinnedMeshRenderer");
}

}  // namespace platform::render
