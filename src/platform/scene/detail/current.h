#pragma once
// Where the running engine puts its scene and scene manager. Only the engine writes these.

namespace platform::scene {
class Scene;
class SceneManager;
}  // namespace platform::scene

namespace platform::scene::detail {

Scene*& currentSceneSlot();
SceneManager*& currentSceneManagerSlot();

}  // namespace platform::scene::detail
