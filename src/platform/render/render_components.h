#pragma once
// Registers the renderer's scene components ("MeshRenderer", "Environment") by name, so
// scene and prefab files can use them. The program calls it once at start-up.

namespace platform::render {

void registerRenderComponents();

}  // namespace platform::render
