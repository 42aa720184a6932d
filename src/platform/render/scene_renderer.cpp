#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/math/portable_math.h"
#include "platform/render/camera.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/detail/scene_resources.h"
#include "platform/render/detail/scene_shaders.h"
#include "platform/render/effects.h"
#include "platform/render/environment.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"
#include "platform/render/point_light.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/skinning.h"
#include "platform/scene/scene.h"
#include "platform/time/clock.h"

namespace platform::render {
namespace {

using detail::Instance;
using detail::MeshRange;

// A moving renderer as this frame sees it, worked out once for every pass that draws it.
struct Mover {
    Instance instance;
    Aabb bounds;  // in the world
    Vec3 position;
    float roundRadius;  // of the round cross-section, in the world
    size_t mesh;        // its finest level in SceneResources::meshes()
    bool castsShadow;
};

// Triangles past this much outline error (pixels, or shadow texels) would show.
constexpr float kOutlineTolerance = 0.5f;
// A skinned model's coarser level is drawn once its finer level's triangle edges would be
// shorter than this (pixels, or shadow texels): finer ones would add nothing the eye can tell.
// At 2 the outline a level change moves stays under a pixel (a fighter's limbs sag by about a
// seventh of an edge between levels); at 5 it jumped by one or two, which showed as a pop.
constexpr float kEdgeTolerance = 2.0f;
// A figure's shadow is blurred by the shadow filter and falls at a slant, so it takes twice the
// tolerance: a level change there moves no edge the eye can find.
constexpr float kShadowEdgeScale = 0.5f;

// A skinned renderer as this frame sees it.
struct Figure {
    const detail::SkinnedBuffers* gpu;
    size_t firstRow, jointCount;  // in Lists::skinRows, three rows of four floats a joint
    Aabb bounds;                  // posed, in the world
    Vec3 centre;
    std::pair<float, float> shadowDepths;  // view depths its shadow can fall at
};

// The view depths a figure's shadow can fall at: its posed box swept along the sunlight down
// to `lowest`, measured along `forward` from `eye`. Low sun reaches too far to bother.
std::pair<float, float> shadowDepths(const Aabb& box, Vec3 sunDirection, float lowest, Vec3 eye,
                                     Vec3 forward) {
    constexpr float kEverywhere = 1e30f;
    if (sunDirection.y > -0.1f) return {-kEverywhere, kEverywhere};
    Vec3 drop = sunDirection * (std::max(box.max.y - lowest, 0.0f) / -sunDirection.y);
    Aabb swept = box;
    swept.include({box.min + drop, box.max + drop});
    Vec3 centre = (swept.min + swept.max) * 0.5f, half = (swept.max - swept.min) * 0.5f;
    float depth = dot(centre - eye, forward);
    float reach =
        half.x * std::abs(forward.x) + half.y * std::abs(forward.y) + half.z * std::abs(forward.z);
    return {depth - reach, depth + reach};
}

// The coarsest of `levels` whose edges still cover no more than the tolerance at `perMetre`.
size_t figureLevel(const std::vector<detail::SkinnedBuffers::Level>& levels, float perMetre) {
    size_t chosen = 0;
    for (size_t i = 1; i < levels.size(); ++i)
        if (levels[i - 1].meanEdge * perMetre < kEdgeTolerance) chosen = i;
    return chosen;
}

// First instance and count for each mesh level, for one pass.
using InstanceRanges = std::vector<std::pair<size_t, size_t>>;

Instance instanceOf(const MeshRenderer& r, const Mat4& model) {
    Instance in{};
    for (int i = 0; i < 16; ++i) in.model[i] = model.m[size_t(i)];
    // Normals need the inverse transpose to stay perpendicular under uneven scale. With a scale of
    // (2, 1, 1) the first entry becomes 0.5, tilting normals the opposite way to the stretch.
    Mat4 inv = model.inverse();
    // Normal matrix: the transpose of the inverse, column-major 3 × 3.
    for (int c = 0; c < 3; ++c)
        for (int r2 = 0; r2 < 3; ++r2) in.normal[c * 3 + r2] = inv.at(c, r2);
    in.tint = packColor(r.color);
    // A negative material index falls back to entry 0, the flat colour. The height part stays 0
    // here because uploadMeshes stores it in the vertices.
    in.surface = packSurface(std::max(r.materialIndex(), 0), r.occlusion, 0);
    return in;
}

void uniform3(GLint location, Vec3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}
void uniform3(GLint location, Color c, float scale = 1) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// World to shadow-texture coordinates of cascade `index` in the atlas of `count` side by side.
Mat4 atlasMatrix(const Mat4& viewProjection, int index, int count) {
    Mat4 bias;
    // Clip coordinates from -1 to 1 land in one cascade's strip. For index 1 of 2, x is scaled by
    // 0.25 and shifted by 0.75, giving 0.5 to 1.0, the right half of the atlas; y and depth map to
    // 0 to 1.
    float share = 1.0f / float(count);
    bias.at(0, 0) = 0.5f * share;
    bias.at(0, 3) = (0.5f + float(index)) * share;
    bias.at(1, 1) = 0.5f;
    bias.at(1, 3) = 0.5f;
    bias.at(2, 2) = 0.5f;
    bias.at(2, 3) = 0.5f;
    return bias * viewProjection;
}

// The fog's colour is what the far city fades to, so the sky meets it at the horizon.
Color horizonOf(const Environment& e) {
    return e.fog ? e.fogColor : e.skyHorizonColor;
}

// The view's clear colour: the horizon where the scene has a sky, else the camera's own.
Color backgroundOf(const Environment* env, const Camera& camera) {
    return env && env->sky ? horizonOf(*env) : camera.backgroundColor;
}

// How many pixels one unit across covers one unit from the eye, in a view `height` pixels tall.
float pixelsPerUnitAtOne(const Camera& camera, int height) {
    return float(height) / (2 * portable::tan(camera.fieldOfView * kDegToRad * 0.5f));
}

// A colour at the brightness of white and at about a third of its saturation, so it tints a light
// without dimming it or painting the streets in it.
Vec3 tintOf(Color c) {
    float luma = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    if (luma < 1e-3f) return {1, 1, 1};
    constexpr float kSaturation = 0.35f;
    auto damp = [luma](float v) { return 1 + kSaturation * (v / luma - 1); };
    return {damp(c.r), damp(c.g), damp(c.b)};
}

struct SkyAmbient {
    Vec3 above, below;  // the ambient light of a face turned up, of one turned down
};

// Without sky light the sky lights from above a little more than the ground does from below;
// with it, the sky's colour comes from above and a darker bounce in the ground's from below.
SkyAmbient skyAmbientOf(const Environment& e) {
    float h = std::clamp(e.skyLight, 0.0f, 1.0f);
    Vec3 ambient{e.ambientColor.r, e.ambientColor.g, e.ambientColor.b};
    auto tinted = [h](Vec3 light, Vec3 tint, float scale) {
        Vec3 t = Vec3{1, 1, 1} * (1 - h) + tint * h;
        return Vec3{light.x * t.x, light.y * t.y, light.z * t.z} * scale;
    };
    return {tinted(ambient, tintOf(e.skyTopColor), 1 + 0.05f * h),
            tinted(ambient, tintOf(e.groundColor), 0.8f - 0.25f * h)};
}

// Where the cloud layer has drifted to, in cells of the noise texture (about 940 m each at
// the layer's height), wrapped to the texture's repeat so the numbers stay small.
Vec3 cloudOffsetAt(double seconds, Vec3 wind) {
    constexpr double kMetresPerCell = 937.5, kRepeat = 256;
    auto wrap = [&](double metresPerSecond) {
        return float(std::fmod(seconds * metresPerSecond / kMetresPerCell, kRepeat));
    };
    return {wrap(wind.x), 0, wrap(wind.z)};
}

// Lets callers read colours and the sun without a null check. Those that must tell "no
// environment" apart, for fog, sky and shadows, still test the pointer.
const Environment& environmentOr(const Environment* env) {
    static const Environment defaults;
    return env ? *env : defaults;
}

void clearFrame(Color c) {
    // glClear is limited by the scissor box and the depth mask, so both are opened first to reach
    // the whole frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(c.r, c.g, c.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The brightest lights as seen from `eye`: a light's strength falls off with distance beyond
// its own reach.
void keepBrightest(std::vector<const PointLight*>& lights, Vec3 eye, size_t count) {
    auto strength = [eye](const PointLight* l) {
        float d = distance(l->object().position(), eye);
        float peak = std::max({l->color.r, l->color.g, l->color.b}) * l->intensity;
        // The floor keeps a range of 0 from giving 0 / 0 at the light itself. With peak 2, a reach
        // of 10 seen from 10 away scores 1, while a reach of 5 scores 0.4.
        float reach = std::max(l->range, 0.01f);
        return peak * reach * reach / (reach * reach + d * d);
    };
    if (lights.size() <= count) return;
    // Only the first count entries need ordering; the rest are cut off. The list borrows the
    // lights, so nothing is destroyed.
    std::partial_sort(lights.begin(), lights.begin() + long(count), lights.end(),
                      [&](auto* a, auto* b) { return strength(a) > strength(b); });
    lights.resize(count);
}

}  // namespace

// The frame's working lists, kept from frame to frame for their capacity.
struct SceneRenderer::Lists {
    std::vector<Mover> movers;
    std::vector<Instance> instances;
    std::vector<std::pair<float, size_t>> drawOrder;  // squared distance, chunk
    std::vector<std::vector<const Mover*>> groups;    // per mesh level
    std::vector<Figure> figures;
    std::vector<float> skinRows;
    std::vector<Mat4> pose;

    void prepareFigures(const std::vector<const SkinnedMeshRenderer*>& renderers,
                        detail::SceneResources& gpu) {
        figures.clear();
        skinRows.clear();
        for (const SkinnedMeshRenderer* r : renderers) {
            const SkinnedModel* model = r->model();
            if (!model || !r->pose(pose)) continue;
            Figure f{&gpu.skinnedBuffers(*model),
                     skinRows.size() / 4,
                     pose.size(),
                     posedBounds(*model, pose),
                     {},
                     {}};
            f.centre = (f.bounds.min + f.bounds.max) * 0.5f;
            // Joint matrices are affine: the bottom row is left for the shaders to assume.
            for (const Mat4& m : pose)
                for (int row = 0; row < 3; ++row)
                    for (int column = 0; column < 4; ++column)
                        skinRows.push_back(m.at(row, column));
            figures.push_back(f);
        }
    }

    void prepareMovers(const std::vector<const MeshRenderer*>& dynamics,
                       const detail::SceneResources& gpu) {
        const auto& meshes = gpu.meshes();
        movers.clear();
        for (const MeshRenderer* r : dynamics) {
            size_t mi = gpu.meshIndex(r->meshData());
            if (mi == meshes.size()) continue;
            Mat4 model = r->object().localToWorld();
            // Round meshes are round about their y axis.
            float across = std::max(Vec3{model.at(0, 0), model.at(1, 0), model.at(2, 0)}.length(),
                                    Vec3{model.at(0, 2), model.at(1, 2), model.at(2, 2)}.length());
            movers.push_back({instanceOf(*r, model),
                              meshes[mi].bounds.transformed(model),
                              {model.at(0, 3), model.at(1, 3), model.at(2, 3)},
                              0.5f * across,
                              mi,
                              r->castsShadow});
        }
    }

    void sortNearestFirst(Vec3 eye) {
        for (auto& group : groups)
            std::sort(group.begin(), group.end(), [eye](const Mover* a, const Mover* b) {
                return (a->position - eye).sqrLength() < (b->position - eye).sqrLength();
            });
    }

    // Figures are drawn in their order: the nearest first, as the movers.
    void sortFigures(Vec3 eye) {
        std::sort(figures.begin(), figures.end(), [eye](const Figure& a, const Figure& b) {
            return (a.centre - eye).sqrLength() < (b.centre - eye).sqrLength();
        });
    }

    // Adds the movers `frustum` may see (all without one) to the instances, grouped by mesh
    // level, each at the coarsest level that looks the same at the size `sizeOf` gives its
    // round radius (pixels or texels). With `nearestTo`, each mesh's instances go nearest that
    // point first, so what they hide fails the depth test before it is shaded.
    template <class SizeOf>
    // `castersOnly` for a shadow pass.
    InstanceRanges gatherInstances(const std::vector<MeshRange>& meshes, const Frustum* frustum,
                                   bool castersOnly, SizeOf sizeOf,
                                   const Vec3* nearestTo = nullptr) {
        for (auto& group : groups) group.clear();
        for (const Mover& m : movers) {
            if (castersOnly && !m.castsShadow) continue;
            if (frustum && !frustum->intersects(m.bounds)) continue;
            size_t level = levelForRadius(*meshes[m.mesh].levels, sizeOf(m), kOutlineTolerance);
            groups[m.mesh + level].push_back(&m);
        }
        if (nearestTo) sortNearestFirst(*nearestTo);
        InstanceRanges ranges(meshes.size());
        for (size_t mi = 0; mi < meshes.size(); ++mi) {
            ranges[mi].first = instances.size();
            for (const Mover* m : groups[mi]) instances.push_back(m->instance);
            ranges[mi].second = instances.size() - ranges[mi].first;
        }
        return ranges;
    }
};

SceneRenderer::SceneRenderer()
    : gpu_(std::make_unique<detail::SceneResources>()), lists_(std::make_unique<Lists>()) {}
SceneRenderer::~SceneRenderer() = default;

std::string SceneRenderer::init(const RenderQuality& quality) {
    if (auto e = gpu_->init(); !e.empty()) return e;
    lists_->groups.resize(gpu_->meshes().size());
    return setQuality(quality);
}

std::string SceneRenderer::setQuality(const RenderQuality& quality) {
    if (auto e = gpu_->setQuality(quality); !e.empty()) return e;
    quality_ = quality;
    cascades_.clear();
    return {};
}

void SceneRenderer::forgetScene() {
    if (detail::contextCurrent()) gpu_->dropChunks();
    batch_.build({});
    staticBounds_ = Aabb::empty();
}

// The frame, pass by pass.
int SceneRenderer::draw(scene::Scene& scene, const Camera* camera, int frameWidth,
                        int frameHeight) {
    gatherScene(scene);

    GLint destination = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    glViewport(0, 0, frameWidth, frameHeight);
    if (!camera) {
        clearFrame(Color::black());
        return 0;
    }
    PixelRect vp = camera->viewportPixels();
    ViewRect view{GLint(vp.x + 0.5f), 0, GLint(vp.width + 0.5f), GLint(vp.height + 0.5f)};
    view.y = frameHeight - GLint(vp.y + 0.5f) - view.height;
    // Only bars beside the view need it: the view's own clear, or the smoothing pass, covers
    // every pixel of a view that fills the frame.
    if (!view.fills(frameWidth, frameHeight)) clearFrame(Color::black());
    lists_->prepareMovers(dynamics_, *gpu_);
    lists_->prepareFigures(skinned_, *gpu_);

    const Environment* env = Environment::of(scene);
    int calls = shadowPass(env, *camera);
    bool smoothed =
        beginView(view, GLuint(destination), frameWidth, frameHeight, backgroundOf(env, *camera));

    Mat4 viewProjection = camera->projection() * camera->view();
    Vec3 eye = camera->object().position();
    beginMeshes(env, *camera, viewProjection);
    Frustum frustum(viewProjection);
    // The moving meshes and the figures before the city: the nearest of them (the weapon in
    // hand, the people in the street) hide the most of it, and what they hide then fails the
    // depth test before it is shaded.
    float pixelsAtOne = pixelsPerUnitAtOne(*camera, view.height);
    calls += drawDynamic(frustum, eye, pixelsAtOne);
    if (!lists_->figures.empty()) {
        lists_->sortFigures(eye);
        const detail::GlProgram& skinned = gpu_->skinnedProgram(!lights_.empty());
        skinned.use();
        setMeshUniforms(skinned, env, *camera, viewProjection);
        auto seen = [&](const Figure& f) { return frustum.intersects(f.bounds); };
        calls += drawFigures(skinned, seen, [&](const Figure& f) {
            float d = distance(f.centre, eye);
            return d > 0.5f ? pixelsAtOne / d : 1e9f;
        });
    }
    const detail::GlProgram& cells = gpu_->staticMeshProgram(!lights_.empty());
    cells.use();
    setMeshUniforms(cells, env, *camera, viewProjection);
    calls += drawStatic(frustum, eye);
    if (env && env->sky) calls += drawSky(*env, viewProjection, eye);
    // After the sky: effects write no depth, so the sky would paint over those against it.
    calls +=
        gpu_->effects().draw(Effects::of(scene), viewProjection, eye, camera->object().rotation());

    calls += finishView(smoothed, GLuint(destination), view, frameWidth, frameHeight);
    return calls;
}

void SceneRenderer::gatherScene(scene::Scene& scene) {
    statics_.clear();
    dynamics_.clear();
    skinned_.clear();
    lights_.clear();
    for (auto& root : scene.roots()) collect(*root);
    refreshStaticBatch();
}

void SceneRenderer::collect(scene::Object& o) {
    if (!o.activeSelf() || o.removalPending()) return;
    for (auto& c : o.components()) {
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get());
            r && r->enabled() && r->meshData())
            (r->isStatic ? statics_ : dynamics_).push_back(r);
        else if (auto* f = dynamic_cast<const SkinnedMeshRenderer*>(c.get()); f && f->enabled())
            skinned_.push_back(f);
        else if (auto* l = dynamic_cast<const PointLight*>(c.get());
                 l && l->enabled() && l->intensity > 0)
            lights_.push_back(l);
    }
    for (auto& child : o.children()) collect(*child);
}

void SceneRenderer::refreshStaticBatch() {
    if (!batch_.builtFrom(statics_)) {
        batch_.build(statics_);
        gpu_->dropChunks();
        staticBounds_ = Aabb::empty();
        for (auto& chunk : batch_.chunks()) {
            gpu_->uploadChunk(chunk);
            if (chunk.castsShadow) staticBounds_.include(chunk.bounds);
        }
        return;
    }
    if (batch_.updateColors() == 0) return;
    for (size_t i = 0; i < batch_.chunks().size(); ++i) {
        BatchChunk& chunk = batch_.chunks()[i];
        if (!chunk.colorsChanged) continue;
        gpu_->updateChunkColors(i, chunk);
        chunk.colorsChanged = false;
    }
}

// The sun's shadows come from the scene's Environment; without one nothing casts.
int SceneRenderer::shadowPass(const Environment* env, const Camera& camera) {
    if (!env) {
        cascades_.clear();
        return 0;
    }
    fitCascades(camera, *env);
    if (cascades_.empty()) return 0;
    Vec3 eye = camera.object().position();
    Vec3 forward = camera.object().rotation() * Vec3::forward();
    for (Figure& f : lists_->figures) {
        float lowest = std::min(staticBounds_.min.y, f.bounds.min.y);
        f.shadowDepths = shadowDepths(f.bounds, env->sunDirection, lowest, eye, forward);
    }
    return drawShadows();
}

void SceneRenderer::fitCascades(const Camera& camera, const Environment& env) {
    cascades_.clear();
    if (!quality_.shadows() || !gpu_->shadowMap().ready()) return;
    float nearDistance = camera.nearClipPlane;
    float farDistance = std::min(quality_.shadowDistance, camera.farClipPlane);
    if (farDistance <= nearDistance) return;
    std::vector<float> splits = cascadeSplits(nearDistance, farDistance, quality_.shadowCascades);
    ViewSlice slice{camera.object().position(), camera.object().rotation(), camera.fieldOfView,
                    camera.aspect()};
    reach_.clear();
    sunDirection_ = env.sunDirection.normalized();
    for (int i = 0; i < quality_.shadowCascades; ++i) {
        slice.nearDistance = splits[size_t(i)];
        slice.farDistance = splits[size_t(i) + 1];
        const ShadowCascade& cascade = cascades_.emplace_back(
            fitShadowCascade(slice, env.sunDirection, quality_.shadowMapSize, staticBounds_));
        // The filter's taps and the receivers' offset along their normals read a few texels
        // past the point shaded.
        float margin = 4 * cascade.texelSize;
        Mat4 projection = Mat4::perspective(camera.fieldOfView, camera.aspect(),
                                            std::max(slice.nearDistance - margin, nearDistance),
                                            slice.farDistance + margin);
        reach_.push_back(
            {projection * camera.view(), margin, cascade.texelSize < StaticBatch::kFineBreadth});
    }
}

namespace {

// Draws the parts of the bound cell that `wanted` takes, neighbours in one call.
template <class Wanted>
int drawParts(const std::vector<BatchPart>& parts, Wanted wanted) {
    uint32_t first = 0, count = 0;
    int calls = 0;
    auto flush = [&] {
        if (count == 0) return;
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(first) * 4));
        ++calls;
        count = 0;
    };
    for (const BatchPart& part : parts) {
        if (!wanted(part.bounds)) continue;
        if (count > 0 && first + count != part.firstIndex) flush();
        if (count == 0) first = part.firstIndex;
        count += part.indexCount;
    }
    flush();
    return calls;
}

// The box swept along the sunlight down to `floor`: all that `box` can shade lies in it.
Aabb castReach(const Aabb& box, Vec3 sunDirection, float floor, float margin) {
    Aabb out = box;
    if (sunDirection.y < -0.05f) {
        float along = std::max(box.max.y - floor, 0.0f) / -sunDirection.y;
        Vec3 shift = sunDirection * along;
        out.include({box.min + shift, box.max + shift});
    } else {
        // A sun at the horizon casts across the whole city.
        out.include({{-1e30f, floor, -1e30f}, {1e30f, box.max.y, 1e30f}});
    }
    Vec3 m{margin, margin, margin};
    return {out.min - m, out.max + m};
}

}  // namespace

int SceneRenderer::drawShadows() {
    if (cascades_.empty()) return 0;
    auto& g = *gpu_;
    auto& lists = *lists_;
    g.shadowMap().beginPass();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    // Back faces cast: lit faces never compare against themselves, so they do not speckle.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    g.depthProgram().use();
    GLint matrix = g.depthProgram().uniform("uLightViewProjection");
    // Each cascade takes the movers in its reach, at the detail its texels can show.
    lists.instances.clear();
    GLint staticMatrix = g.staticDepthProgram().uniform("uLightViewProjection");
    std::vector<Frustum> lights;
    std::vector<InstanceRanges> ranges;
    for (const ShadowCascade& cascade : cascades_) {
        lights.emplace_back(cascade.viewProjection);
        ranges.push_back(lists.gatherInstances(g.meshes(), &lights.back(), true, [&](const Mover& m) {
            return m.roundRadius / cascade.texelSize;
        }));
    }
    g.uploadInstances(g.shadowInstanceBuffer(), lists.instances);
    int calls = 0;
    for (size_t c = 0; c < cascades_.size(); ++c) {
        g.shadowMap().selectCascade(int(c));
        g.staticDepthProgram().use();
        glUniformMatrix4fv(staticMatrix, 1, GL_FALSE, cascades_[c].viewProjection.m.data());
        calls += drawStaticShadows(lights[c], reach_[c]);
        g.depthProgram().use();
        glUniformMatrix4fv(matrix, 1, GL_FALSE, cascades_[c].viewProjection.m.data());
        calls += drawInstances(g.shadowInstanceBuffer(), ranges[c]);
        if (lists.figures.empty()) continue;
        const detail::GlProgram& skinned = g.skinnedDepthProgram();
        skinned.use();
        glUniformMatrix4fv(skinned.uniform("uLightViewProjection"), 1, GL_FALSE,
                           cascades_[c].viewProjection.m.data());
        float texelsPerMetre = kShadowEdgeScale / cascades_[c].texelSize;
        // A figure casts into the cascades that serve where its shadow can fall, with room for
        // the filter's reach and the receivers' offset along their normals.
        float margin = 0.25f + 4 * cascades_[c].texelSize;
        float from = c == 0 ? -1e30f : cascades_[c - 1].farDistance - margin;
        float to = cascades_[c].farDistance + margin;
        auto reaches = [&](const Figure& f) {
            return lights[c].intersects(f.bounds) && f.shadowDepths.first <= to &&
                   f.shadowDepths.second >= from;
        };
        calls += drawFigures(skinned, reaches, [&](const Figure&) { return texelsPerMetre; });
        g.depthProgram().use();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    return calls;
}

// The parts of the static cells that stand in the cascade's square and can shade the slice of
// the view it serves; neighbouring parts go in one draw.
int SceneRenderer::drawStaticShadows(const Frustum& light, const CasterReach& reach) {
    Frustum receivers(reach.slice);
    float floor = staticBounds_.min.y;
    int calls = 0;
    for (const detail::ChunkBuffers& chunk : gpu_->chunks()) {
        if (!chunk.castsShadow || !light.intersects(chunk.bounds)) continue;
        glBindVertexArray(chunk.shadowVao);
        auto reaches = [&](const Aabb& b) {
            return light.intersects(b) &&
                   receivers.intersects(castReach(b, sunDirection_, floor, reach.margin));
        };
        calls += drawParts(chunk.shadowParts, reaches);
        if (reach.fine) calls += drawParts(chunk.fineShadowParts, reaches);
    }
    return calls;
}

bool SceneRenderer::beginView(const ViewRect& view, unsigned destination, int frameWidth,
                              int frameHeight, Color background) {
    // The view goes to its own buffer when it is smoothed on the way to the frame.
    bool smoothed = false;
    if (quality_.antialiasing != Antialiasing::none) {
        auto kind = quality_.antialiasing == Antialiasing::msaa
                        ? detail::SceneTarget::Kind::multisampled
                        : detail::SceneTarget::Kind::texture;
        smoothed =
            gpu_->target().prepare(kind, frameWidth, frameHeight, quality_.msaaSamples).empty();
    }
    if (smoothed)
        gpu_->target().bind();
    else
        glBindFramebuffer(GL_FRAMEBUFFER, destination);

    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
    glEnable(GL_SCISSOR_TEST);

    glClearColor(background.r, background.g, background.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return smoothed;
}

void SceneRenderer::beginMeshes(const Environment* env, const Camera& camera,
                                const Mat4& viewProjection) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    const detail::GlProgram& program = gpu_->meshProgram(!lights_.empty());
    program.use();
    setMeshUniforms(program, env, camera, viewProjection);
}

void SceneRenderer::setMeshUniforms(const detail::GlProgram& p, const Environment* env,
                                    const Camera& camera, const Mat4& viewProjection) {
    const Environment& e = environmentOr(env);
    Vec3 eye = camera.object().position();
    glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    uniform3(p.uniform("uTowardSun"), (-e.sunDirection).normalized());
    uniform3(p.uniform("uSunColor"), e.sunColor, e.sunIntensity);
    SkyAmbient ambient = skyAmbientOf(e);
    uniform3(p.uniform("uAmbientAbove"), ambient.above);
    uniform3(p.uniform("uAmbientBelow"), ambient.below);
    uniform3(p.uniform("uEye"), eye);
    uniform3(p.uniform("uFogColor"), e.fogColor);
    bool fog = env && e.fog && e.fogEnd > e.fogStart;
    glUniform3f(p.uniform("uFog"), e.fogStart, fog ? e.fogEnd : e.fogStart + 1, fog ? 1.0f : 0.0f);

    keepBrightest(lights_, eye, kMaxPointLights);
    float positions[kMaxPointLights * 4] = {}, colors[kMaxPointLights * 3] = {};
    for (size_t i = 0; i < lights_.size(); ++i) {
        const PointLight& l = *lights_[i];
        Vec3 at = l.object().position();
        float* pos = positions + i * 4;
        pos[0] = at.x, pos[1] = at.y, pos[2] = at.z, pos[3] = std::max(l.range, 0.01f);
        float* col = colors + i * 3;
        col[0] = l.color.r * l.intensity, col[1] = l.color.g * l.intensity,
        col[2] = l.color.b * l.intensity;
    }
    glUniform4fv(p.uniform("uSurface"), detail::kSurfaceVectors, &detail::kSurfaces[0].course[0]);
    glUniform1i(p.uniform("uNoise"), GLint(detail::kNoiseUnit));
    glActiveTexture(GL_TEXTURE0 + detail::kNoiseUnit);
    glBindTexture(GL_TEXTURE_2D, gpu_->noiseTexture());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.uniform("uLightCount"), GLint(lights_.size()));
    glUniform4fv(p.uniform("uLightPosition"), kMaxPointLights, positions);
    glUniform3fv(p.uniform("uLightColor"), kMaxPointLights, colors);

    if (cascades_.empty()) return;
    int count = int(cascades_.size());
    std::vector<float> matrices, offsets;
    for (int c = 0; c < count; ++c) {
        Mat4 m = atlasMatrix(cascades_[size_t(c)].viewProjection, c, count);
        matrices.insert(matrices.end(), m.m.begin(), m.m.end());
        offsets.push_back(cascades_[size_t(c)].texelSize * 1.5f);
    }
    glUniformMatrix4fv(p.uniform("uShadowMatrix"), count, GL_FALSE, matrices.data());
    glUniform1fv(p.uniform("uShadowNormalOffset"), count, offsets.data());
    float last = cascades_.back().farDistance;
    glUniform4f(p.uniform("uShadowRange"), cascades_.front().farDistance, last, last * 0.85f,
                1.0f / float(gpu_->shadowMap().size() * count));
    uniform3(p.uniform("uViewForward"), camera.object().rotation() * Vec3::forward());
    glUniform1i(p.uniform("uShadowMap"), GLint(detail::kShadowUnit));
    glActiveTexture(GL_TEXTURE0 + detail::kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, gpu_->shadowMap().texture());
    glActiveTexture(GL_TEXTURE0);
}

int SceneRenderer::drawStatic(const Frustum& frustum, Vec3 eye) {
    int calls = 0;
    detail::setStaticInstanceConstants();
    const auto& chunks = gpu_->chunks();
    // Nearest cells first: what they hide fails the depth test before it is shaded.
    auto& order = lists_->drawOrder;
    order.clear();
    for (size_t i = 0; i < chunks.size(); ++i) {
        const Aabb& b = chunks[i].bounds;
        if (!frustum.intersects(b)) continue;
        Vec3 nearest{std::clamp(eye.x, b.min.x, b.max.x), std::clamp(eye.y, b.min.y, b.max.y),
                     std::clamp(eye.z, b.min.z, b.max.z)};
        order.push_back({(nearest - eye).sqrLength(), i});
    }
    std::sort(order.begin(), order.end());
    for (auto [distance, index] : order) {
        const detail::ChunkBuffers& chunk = chunks[index];
        glBindVertexArray(chunk.vao);
        calls += drawParts(chunk.parts, [&](const Aabb& b) { return frustum.intersects(b); });
    }
    return calls;
}

int SceneRenderer::drawDynamic(const Frustum& frustum, Vec3 eye, float pixelsPerUnitAtOne) {
    auto& lists = *lists_;
    lists.instances.clear();
    InstanceRanges ranges = lists.gatherInstances(
        gpu_->meshes(), &frustum, false,
        [&](const Mover& m) {
            float d = distance(m.position, eye);
            return d > m.roundRadius ? m.roundRadius * pixelsPerUnitAtOne / d : 1e9f;
        },
        &eye);
    gpu_->uploadInstances(gpu_->instanceBuffer(), lists.instances);
    return drawInstances(gpu_->instanceBuffer(), ranges);
}

int SceneRenderer::drawInstances(unsigned buffer, const InstanceRanges& ranges) {
    if (lists_->instances.empty()) return 0;
    const auto& meshes = gpu_->meshes();
    glBindVertexArray(gpu_->meshVao());
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    int calls = 0;
    for (size_t mi = 0; mi < meshes.size(); ++mi) {
        if (ranges[mi].second == 0) continue;
        detail::setInstanceLayout(ranges[mi].first);
        glDrawElementsInstanced(GL_TRIANGLES, GLsizei(meshes[mi].indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(meshes[mi].firstIndex * 4),
                                GLsizei(ranges[mi].second));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

template <class Draws, class PerMetre>
int SceneRenderer::drawFigures(const detail::GlProgram& program, Draws draws, PerMetre perMetre) {
    auto& lists = *lists_;
    GLint joints = program.uniform("uJointRows");
    detail::setStaticInstanceConstants();
    int calls = 0;
    for (const Figure& f : lists.figures) {
        if (!draws(f)) continue;
        const auto& level = f.gpu->levels[figureLevel(f.gpu->levels, perMetre(f))];
        glUniform4fv(joints, GLsizei(3 * f.jointCount), &lists.skinRows[f.firstRow * 4]);
        glBindVertexArray(f.gpu->vao);
        glDrawElements(GL_TRIANGLES, GLsizei(level.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(level.firstIndex * 4));
        ++calls;
    }
    glBindVertexArray(0);
    return calls;
}

int SceneRenderer::drawSky(const Environment& env, const Mat4& viewProjection, Vec3 eye) {
    const auto& p = gpu_->skyProgram();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    p.use();
    Mat4 inverse = viewProjection.inverse();
    glUniformMatrix4fv(p.uniform("uInverseViewProjection"), 1, GL_FALSE, inverse.m.data());
    uniform3(p.uniform("uEye"), eye);
    uniform3(p.uniform("uTop"), env.skyTopColor);
    uniform3(p.uniform("uHorizon"), horizonOf(env));
    uniform3(p.uniform("uGround"), env.groundColor);
    uniform3(p.uniform("uTowardSun"), (-env.sunDirection).normalized());
    uniform3(p.uniform("uSunColor"), env.sunColor, env.sunIntensity);
    setCloudUniforms(p, env);
    glBindVertexArray(gpu_->emptyVao());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    return 1;
}

void SceneRenderer::setCloudUniforms(const detail::GlProgram& p, const Environment& env) {
    glUniform1f(p.uniform("uClouds"), std::clamp(env.clouds, 0.0f, 1.0f));
    uniform3(p.uniform("uCloudColor"), env.cloudColor);
    Vec3 offset = cloudOffsetAt(time::now(), env.wind);
    glUniform2f(p.uniform("uCloudOffset"), offset.x, offset.z);
    glUniform1i(p.uniform("uNoise"), GLint(detail::kNoiseUnit));
    glActiveTexture(GL_TEXTURE0 + detail::kNoiseUnit);
    glBindTexture(GL_TEXTURE_2D, gpu_->noiseTexture());
    glActiveTexture(GL_TEXTURE0);
}

int SceneRenderer::finishView(bool smoothed, unsigned destination, const ViewRect& view,
                              int frameWidth, int frameHeight) {
    int calls = 0;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (smoothed) {
        if (quality_.antialiasing == Antialiasing::msaa) {
            glDisable(GL_SCISSOR_TEST);
            gpu_->target().resolveInto(destination, view.x, view.y, view.width, view.height);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, destination);
            const auto& p = gpu_->fxaaProgram();
            p.use();
            glUniform1i(p.uniform("uColor"), 0);
            glBindTexture(GL_TEXTURE_2D, gpu_->target().colorTexture());
            glBindVertexArray(gpu_->emptyVao());
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindTexture(GL_TEXTURE_2D, 0);
            ++calls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, frameWidth, frameHeight);
    glBindVertexArray(0);
    return calls;
}

}  // namespace platform::render
