#pragma once
// What the scene renderer holds on the GPU: its shader programs, the built-in meshes in shared
// buffers, the merged static cells, the instance buffers, the surfaces' noise texture, the sun's
// shadow maps and the view's own frame buffers. Private to the renderer; needs a current GL
// context, and lets go of its objects only while one is current.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/render/aabb.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/detail/scene_target.h"
#include "platform/render/detail/shadow_map.h"
#include "platform/render/effects.h"
#include "platform/render/mesh_data.h"
#include "platform/render/render_quality.h"
#include "platform/render/skinned_model.h"
#include "platform/render/static_batch.h"

namespace platform::render::detail {

// Texture units the mesh program samples besides unit 0.
constexpr GLuint kShadowUnit = 1;
constexpr GLuint kNoiseUnit = 2;

// One moving renderer's entry in an instance buffer.
struct Instance {
    float model[16];
    float normal[9];
    uint32_t tint;
    uint32_t surface;  // packSurface: material and occlusion; the height comes per vertex
};

// One level of a built-in mesh in the shared buffers. The levels of a mesh sit side by side,
// finest first.
struct MeshRange {
    const MeshData* mesh;
    Aabb bounds;
    size_t firstIndex, indexCount;
    const std::vector<MeshLevel>* levels;  // of the whole mesh; set on the finest level only
};

// One cell of the merged static geometry.
struct ChunkBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Aabb bounds;
};

// A skinned model's levels in buffers of its own, all levels in one vertex array.
struct SkinnedBuffers {
    struct Level {
        size_t firstIndex, indexCount;
        float meanEdge;
    };
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<Level> levels;  // finest first
};

// Points the per-instance attributes at `first` in the bound instance buffer (ES 3.0 has no
// base-instance draw, so each mesh group moves the pointers instead).
void setInstanceLayout(size_t first);
// Merged static vertices are already in world space with their surface: identity transform,
// white tint, nothing added per instance.
void setStaticInstanceConstants();

class SceneResources {
  public:
    SceneResources() = default;
    ~SceneResources();
    SceneResources(const SceneResources&) = delete;
    SceneResources& operator=(const SceneResources&) = delete;

    // Builds what every quality shares: the sky, shadow-depth and smoothing programs, the
    // built-in meshes and the noise. "" or the first error.
    std::string init();
    // Rebuilds the mesh programs and shadow maps for `quality`; on failure the old programs
    // stay and the error is returned.
    std::string setQuality(const RenderQuality& quality);

    // Without and with the point-light loop: the software rasterizer pays for the loop at
    // every pixel even when no light is on, and most frames have none.
    const GlProgram& meshProgram(bool pointLights) const {
        return *meshPrograms_[pointLights ? 1 : 0];
    }
    // The same, skinned (skinned_mesh_renderer.h).
    const GlProgram& skinnedProgram(bool pointLights) const {
        return *skinnedPrograms_[pointLights ? 1 : 0];
    }
    const GlProgram& skinnedDepthProgram() const { return *skinnedDepthProgram_; }
    const GlProgram& skyProgram() const { return skyProgram_; }
    const GlProgram& depthProgram() const { return depthProgram_; }
    const GlProgram& fxaaProgram() const { return fxaaProgram_; }
    ShadowMap& shadowMap() { return shadowMap_; }
    const ShadowMap& shadowMap() const { return shadowMap_; }
    SceneTarget& target() { return target_; }
    EffectsPainter& effects() { return effects_; }

    // The built-in meshes, every level, in one vertex array.
    GLuint meshVao() const { return meshVao_; }
    const std::vector<MeshRange>& meshes() const { return meshes_; }
    // The finest level of `mesh`, or meshes().size() for a mesh that is not built in.
    size_t meshIndex(const MeshData* mesh) const;
    // No vertices: full-screen passes make theirs in the shader.
    GLuint emptyVao() const { return emptyVao_; }
    GLuint noiseTexture() const { return noiseTexture_; }

    // One instance buffer per pass: refilling the one the shadow pass still draws from would
    // make the driver finish that pass first.
    GLuint instanceBuffer() const { return instanceVbo_; }
    GLuint shadowInstanceBuffer() const { return shadowInstanceVbo_; }
    void uploadInstances(GLuint buffer, const std::vector<Instance>& instances) const;

    // `model`'s buffers, uploaded on first use. Models live as long as the program, so the
    // model's address is its key.
    const SkinnedBuffers& skinnedBuffers(const SkinnedModel& model);

    // The merged static geometry, one set of buffers per cell of the batch.
    const std::vector<ChunkBuffers>& chunks() const { return chunks_; }
    void uploadChunk(const BatchChunk& chunk);
    void updateChunkColors(size_t index, const BatchChunk& chunk);
    void dropChunks();

  private:
    void uploadMeshes();
    void makeNoise();

    std::unique_ptr<GlProgram> meshPrograms_[2] = {std::make_unique<GlProgram>(),
                                                   std::make_unique<GlProgram>()};
    std::unique_ptr<GlProgram> skinnedPrograms_[2] = {std::make_unique<GlProgram>(),
                                                      std::make_unique<GlProgram>()};
    std::unique_ptr<GlProgram> skinnedDepthProgram_ = std::make_unique<GlProgram>();
    std::unordered_map<const SkinnedModel*, SkinnedBuffers> skinned_;
    GlProgram skyProgram_, depthProgram_, fxaaProgram_;
    ShadowMap shadowMap_;
    SceneTarget target_;
    GLuint meshVao_ = 0, meshVbo_ = 0, meshIbo_ = 0, emptyVao_ = 0, noiseTexture_ = 0;
    GLuint instanceVbo_ = 0, shadowInstanceVbo_ = 0;
    std::vector<MeshRange> meshes_;
    std::vector<ChunkBuffers> chunks_;
    EffectsPainter effects_;
};

}  // namespace platform::render::detail
