#pragma once
// Draws a scene's mesh renderers as one camera sees them: sky, merged static geometry, then
// the moving renderers instanced per mesh, lit by the scene's Environment. Needs a current GL
// context; the render module owns one and calls it every frame.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/static_batch.h"

namespace platform::scene {
class Scene;
class Object;
}  // namespace platform::scene

namespace platform::render {

class Camera;
class Frustum;
class MeshRenderer;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and uploads the built-in meshes; "" or the first error.
    std::string init();
    // Draws into the bound frame of `frameWidth` × `frameHeight` pixels: bars outside the
    // camera's viewport, then the view. Without a camera the frame is cleared to black.
    // Returns the number of draw calls made.
    int draw(scene::Scene& scene, const Camera* camera, int frameWidth, int frameHeight);
    // Drops the merged static geometry (the scene that owned it is going).
    void forgetScene();

    const StaticBatch& staticBatch() const { return batch_; }

private:
    struct Gl;
    void collect(scene::Object& object);
    void refreshStaticBatch();
    int drawStatic(const Frustum& frustum);
    int drawDynamic(const Frustum& frustum);

    std::unique_ptr<Gl> gl_;
    StaticBatch batch_;
    std::vector<const MeshRenderer*> statics_, dynamics_;
};

}  // namespace platform::render
