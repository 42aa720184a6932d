#include "platform/render/render_components.h"

#include "platform/render/environment.h"
#include "platform/render/mesh_renderer.h"

namespace platform::render {

void registerRenderComponents() {
    auto& registry = scene::TypeRegistry::instance();
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Environment>("Environment");
}

}  // namespace platform::render
