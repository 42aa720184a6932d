#pragma once
// Draws a scene's mesh renderers as one camera sees them: the sun's shadow maps, the moving
// renderers instanced per mesh, then the merged static geometry, both nearest first, lit by the
// scene's Environment and its brightest point lights, then the sky where nothing stands, and last
// the edge smoothing. Needs a current GL context; the render module owns one and calls it every
// frame.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/render_quality.h"
#include "platform/render/shadow_fit.h"
#include "platform/render/static_batch.h"

namespace platform::scene {
class Scene;
class Object;
}  // namespace platform::scene

namespace platform::render {

namespace detail {
class GlProgram;
class SceneResources;
}  // namespace detail

class Camera;
class Environment;
class Frustum;
class MeshRenderer;
class PointLight;
class SkinnedMeshRenderer;

class SceneRenderer {
  public:
    static constexpr int kMaxPointLights = 4;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders for `quality` and uploads the built-in meshes; "" or the first error.
    std::string init(const RenderQuality& quality);
    // Rebuilds what depends on the quality (shaders, shadow maps, view buffers); on failure the
    // previous quality stays and the error is returned.
    std::string setQuality(const RenderQuality& quality);
    const RenderQuality& quality() const { return quality_; }

    // Draws into the bound frame of `frameWidth` × `frameHeight` pixels: bars outside the
    // camera's viewport, then the view. Without a camera the frame is cleared to black.
    // Returns the number of draw calls made.
    int draw(scene::Scene& scene, const Camera* camera, int frameWidth, int frameHeight);
    // Drops the merged static geometry (the scene that owned it is going).
    void forgetScene();

    const StaticBatch& staticBatch() const { return batch_; }
    // The sun's cascades of the last frame (none at a quality without shadows).
    const std::vector<ShadowCascade>& cascades() const { return cascades_; }

  private:
    struct Lists;
    // Where the view lands in the frame, in GL's pixels (from the bottom).
    struct ViewRect {
        int x, y, width, height;
        bool fills(int frameWidth, int frameHeight) const {
            return x <= 0 && y <= 0 && width >= frameWidth && height >= frameHeight;
        }
    };

    void gatherScene(scene::Scene& scene);
    void collect(scene::Object& object);
    void refreshStaticBatch();
    int shadowPass(const Environment* env, const Camera& camera);
    void fitCascades(const Camera& camera, const Environment& env);
    int drawShadows();
    struct CasterReach;
    int drawStaticShadows(const Frustum& light, const CasterReach& reach);
    // Binds the view's target and clears the view; true when the view is drawn off the frame
    // to be smoothed into it.
    bool beginView(const ViewRect& view, unsigned destination, int frameWidth, int frameHeight,
                   Color background);
    // Sets the opaque state and the mesh program with this frame's uniforms.
    void beginMeshes(const Environment* env, const Camera& camera, const Mat4& viewProjection);
    void setMeshUniforms(const detail::GlProgram& program, const Environment* env,
                         const Camera& camera, const Mat4& viewProjection);
    int drawStatic(const Frustum& frustum, Vec3 eye);
    // `pixelsPerUnitAtOne`: how many pixels one unit across covers one unit from the eye.
    int drawDynamic(const Frustum& frustum, Vec3 eye, float pixelsPerUnitAtOne);
    int drawInstances(unsigned buffer, const std::vector<std::pair<size_t, size_t>>& ranges);
    // The skinned renderers `draws` takes, each at the level its size there asks for
    // (`perMetre`: pixels or texels one metre covers where it stands). Uses the bound program.
    template <class Draws, class PerMetre>
    int drawFigures(const detail::GlProgram& program, Draws draws, PerMetre perMetre);
    int drawSky(const Environment& env, const Mat4& viewProjection, Vec3 eye);
    void setCloudUniforms(const detail::GlProgram& p, const Environment& env);
    // Smooths or resolves the view into the frame and leaves the frame's viewport bound.
    int finishView(bool smoothed, unsigned destination, const ViewRect& view, int frameWidth,
                   int frameHeight);

    std::unique_ptr<detail::SceneResources> gpu_;
    std::unique_ptr<Lists> lists_;
    RenderQuality quality_;
    StaticBatch batch_;
    Aabb staticBounds_ = Aabb::empty();
    std::vector<const MeshRenderer*> statics_, dynamics_;
    std::vector<const SkinnedMeshRenderer*> skinned_;
    std::vector<const PointLight*> lights_;
    std::vector<ShadowCascade> cascades_;
    // Per cascade, where static casters must reach to shade what it serves, and how far
    // towards the ground they cast.
    struct CasterReach {
        Mat4 slice;    // projection × view of the camera's depth slice the cascade serves
        float margin;  // metres: what the shadow filter reads around a point
        bool fine;     // its texels are fine enough for the batch's fine members
    };
    std::vector<CasterReach> reach_;
    Vec3 sunDirection_{0, -1, 0};
};

}  // namespace platform::render
