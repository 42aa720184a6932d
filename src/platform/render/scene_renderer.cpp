/*
 * Draws a scene's 3D view into whichever framebuffer is bound when draw is called. A draw walks
 * the object tree into lists of static renderers, moving renderers and lights, then brings the
 * merged static chunks up to date. With an environment present, sun cascades are fitted and
 * rendered into the shadow atlas next. The colour pass follows: static chunks, instanced movers,
 * sky, effects, then optional smoothing into the bound frame. GL objects and scratch lists live in
 * one Gl object shared by the passes, so their order matters, and init has to succeed before the
 * first draw.
 */
#include "platform/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/camera.h"
#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/detail/scene_shaders.h"
#include "platform/render/detail/scene_target.h"
#include "platform/render/detail/shadow_map.h"
#include "platform/render/effects.h"
#include "platform/render/environment.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_data.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/packed_color.h"
#include "platform/render/point_light.h"
#include "platform/scene/scene.h"

namespace platform::render {
namespace {

// Unit 0 is left for passes that bind a texture without choosing a unit, such as edge smoothing;
// setMeshUniforms selects it again after using these two.
constexpr GLuint kShadowUnit = 1;
constexpr GLuint kNoiseUnit = 2;
constexpr int kNoiseSize = 256;

// The numbers of each material's layers (uSurface in detail/scene_shaders.h), in the order of
// MeshRenderer::materialNames(). Sizes in metres, so a wall reads the same on every building.
struct SurfaceLayers {
    float course[4];  // block width, height, row shift (-1 random), joint brightness
    float joints[4];  // joint width, height (of a block), block spread, mean offset
    float grain[4];   // broad noise frequency, amplitude, fine frequency, amplitude
    float extra[4];   // noise stretch u, v, green shift, sun highlight
};

// An entry's position is the material index that instanceOf packs, so reordering the entries would
// give existing materials each other's look.
constexpr SurfaceLayers kSurfaces[] = {
    // plain: the flat colour
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}},
    // plaster: broad blotches and a finer trowel mottle
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {0.8f, 0.20f, 4.0f, 0.10f}, {1, 1, 0, 0}},
    // stone: courses of uneven blocks with dark joints
    {{0.7f, 0.4f, -1, -0.22f}, {0.03f, 0.05f, 0.16f, 0.03f}, {0.5f, 0.06f, 9.0f, 0.10f}, {1, 1, 0, 0}},
    // concrete: cast panels with seams, a faint mottle
    {{3.0f, 1.5f, 0, -0.18f}, {0.006f, 0.012f, 0.05f, 0.01f}, {0.9f, 0.10f, 7.0f, 0.08f}, {1, 1, 0, 0}},
    // brick: running bond with light mortar
    {{0.25f, 0.1f, 0.5f, 0.22f}, {0.025f, 0.07f, 0.2f, -0.04f}, {0.7f, 0.10f, 1, 0}, {1, 1, 0, 0}},
    // earth: clods and dust
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1.6f, 0.26f, 8.0f, 0.18f}, {1, 1, 0, 0}},
    // asphalt: worn patches and grit
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {0.8f, 0.14f, 6.0f, 0.16f}, {1, 1, 0, 0}},
    // metal: sheets with seams, streaks running down, a sun highlight
    {{1.0f, 2.0f, 0, -0.2f}, {0.008f, 0.004f, 0.14f, 0.01f}, {1.0f, 0.14f, 1, 0}, {6, 0.5f, 0, 0.35f}},
    // wood: planks with grain
    {{1000, 0.15f, -1, -0.25f}, {0, 0.04f, 0.12f, 0.02f}, {1.0f, 0.16f, 1, 0}, {1.5f, 45, 0, 0}},
    // grass: tufts and bare patches, greener where thicker
    {{1, 1, 0, 0}, {0, 0, 0, 0}, {1.2f, 0.30f, 10.0f, 0.22f}, {1, 1, 1, 0}},
};
static_assert(sizeof(kSurfaces) / sizeof(kSurfaces[0]) == 10, "one entry per material name");

// Uploaded byte for byte: 64 bytes of model matrix, 36 of normal matrix and two packed words make
// a stride of 108. A new field needs an attribute in setInstanceLayout and a constant in
// setStaticInstanceConstants.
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
    // Both count indices, not bytes; drawInstances multiplies the first by 4 to get the buffer
    // offset.
    size_t firstIndex, indexCount;
    const std::vector<MeshLevel>* levels;  // of the whole mesh; set on the finest level only
};

// A moving renderer as this frame sees it, worked out once for every pass that draws it.
struct Mover {
    Instance instance;
    Aabb bounds;         // in the world
    Vec3 position;
    // Divided by a texel size or scaled to pixels, this picks the mesh level in gatherInstances.
    float roundRadius;   // of the round cross-section, in the world
    size_t mesh;         // its finest level in Gl::meshes
};

// Triangles past this much outline error (pixels, or shadow texels) would show.
constexpr float kOutlineTolerance = 0.5f;

// First instance and count for each mesh level, for one pass.
using InstanceRanges = std::vector<std::pair<size_t, size_t>>;

struct ChunkBuffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Aabb bounds;
};

// Needs the target vertex array and its vertex buffer bound, since glVertexAttribPointer records
// the buffer bound at that moment. Surface sits at location 11 because 3 to 10 belong to the
// per-instance attributes.
void setVertexLayout() {
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(BatchVertex, surface)));
}

// Points the per-instance attributes at `first` in the bound instance buffer (ES 3.0 has no
// base-instance draw, so each mesh group moves the pointers instead).
void setInstanceLayout(size_t first) {
    const GLsizei stride = sizeof(Instance);
    // For first = 5 the base is 5 × 108 = 540 bytes, so matrix column 2 is read from 540 + 2 × 16
    // = 572.
    size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
        // A divisor of 1 advances the attribute once per instance instead of once per vertex.
        glVertexAttribDivisor(3 + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(7 + c);
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, normal) + c * 12));
        glVertexAttribDivisor(7 + c, 1);
    }
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    glVertexAttribDivisor(10, 1);
    glEnableVertexAttribArray(12);
    glVertexAttribPointer(12, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, surface)));
    glVertexAttribDivisor(12, 1);
}

// Merged static vertices are already in world space with their surface: identity transform,
// white tint, nothing added per instance.
void setStaticInstanceConstants() {
    // These constants are read only where an attribute's array is disabled. Chunk vertex arrays
    // enable just 0, 1, 2 and 11, so they take them; meshVao has the instance arrays enabled and
    // does not.
    glVertexAttrib4f(3, 1, 0, 0, 0);
    glVertexAttrib4f(4, 0, 1, 0, 0);
    glVertexAttrib4f(5, 0, 0, 1, 0);
    glVertexAttrib4f(6, 0, 0, 0, 1);
    glVertexAttrib3f(7, 1, 0, 0);
    glVertexAttrib3f(8, 0, 1, 0);
    glVertexAttrib3f(9, 0, 0, 1);
    glVertexAttrib4f(10, 1, 1, 1, 1);
    glVertexAttrib4f(12, 0, 0, 0, 0);
}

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

void uniform3(GLint location, Vec3 v) { glUniform3f(location, v.x, v.y, v.z); }
void uniform3(GLint location, Color c, float scale = 1) {
    glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

// The text goes in front of both shader stages, so a quality change means compiling again. For
// "high" it asks for 2 cascades, 1 tap and surface level 2; with shadows off the cascade count is
// forced to 0.
std::string meshDefines(const RenderQuality& q, bool pointLights) {
    int cascades = q.shadows() ? q.shadowCascades : 0;
    return std::string("#define POINT_LIGHTS ") + (pointLights ? "1" : "0") + "\n#define SHADOW_CASCADES " +
           std::to_string(cascades) + "\n#define SHADOW_TAPS " + std::to_string(q.shadowTaps) +
           "\n#define SURFACES " + std::to_string(q.surfaceDetail) + "\n";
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
Color horizonOf(const Environment& e) { return e.fog ? e.fogColor : e.skyHorizonColor; }

// Lets callers read colours and the sun without a null check. Those that must tell "no
// environment" apart, for fog, sky and shadows, still test the pointer.
const Environment& environmentOr(const Environment* env) {
    static const Environment defaults;
    return env ? *env : defaults;
}

}  // namespace

struct SceneRenderer::Gl {
    // Without and with the point-light loop: the software rasterizer pays for the loop at
    // every pixel even when no light is on, and most frames have none.
    std::unique_ptr<detail::GlProgram> meshPrograms[2] = {std::make_unique<detail::GlProgram>(),
                                                          std::make_unique<detail::GlProgram>()};
    // Borrowed from meshPrograms: it must be pointed anew whenever those are replaced, and draw
    // picks one of the two each frame.
    const detail::GlProgram* meshProgram = meshPrograms[0].get();
    detail::GlProgram skyProgram, depthProgram, fxaaProgram;
    detail::ShadowMap shadowMap;
    detail::SceneTarget target;
    GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, emptyVao = 0, noiseTexture = 0;
    // One instance buffer per pass: refilling the one the shadow pass still draws from would
    // make the driver finish that pass first.
    GLuint instanceVbo = 0, shadowInstanceVbo = 0;
    std::vector<MeshRange> meshes;
    std::vector<ChunkBuffers> chunks;
    std::vector<Mover> movers;
    // Scratch for one pass at a time: the shadow pass fills and draws it, then drawDynamic clears
    // it and starts over.
    std::vector<Instance> instances;
    std::vector<std::pair<float, size_t>> drawOrder;  // squared distance, chunk
    // Points into movers, so movers must not grow between filling the groups and copying their
    // instances out.
    std::vector<std::vector<const Mover*>> groups;    // per mesh level
    EffectsPainter effects;

    // Deleting GL names needs a current context; without one the names are left alone and only the
    // bookkeeping is freed.
    ~Gl() {
        if (!detail::contextCurrent()) return;
        dropChunks();
        GLuint buffers[] = {meshVbo, meshIbo, instanceVbo, shadowInstanceVbo};
        detail::counted::deleteBuffers(4, buffers);
        GLuint arrays[] = {meshVao, emptyVao};
        detail::counted::deleteVertexArrays(2, arrays);
        detail::counted::deleteTextures(1, &noiseTexture);
    }

    void dropChunks() {
        for (auto& c : chunks) {
            detail::counted::deleteBuffers(1, &c.vbo);
            detail::counted::deleteBuffers(1, &c.ibo);
            detail::counted::deleteVertexArrays(1, &c.vao);
        }
        chunks.clear();
    }

    // Packs every level of every built-in mesh into one vertex and one index buffer, so a single
    // vertex array serves all movers. It appends to meshes and creates new buffers, so it is meant
    // to run once.
    void uploadMeshes() {
        std::vector<BatchVertex> vertices;
        std::vector<uint32_t> indices;
        for (std::string_view name : primitiveNames()) {
            const std::vector<MeshLevel>& levels = primitiveLevels(name);
            for (const MeshLevel& level : levels) {
                const MeshData* mesh = level.mesh;
                uint32_t base = uint32_t(vertices.size());
                float height = mesh->boundsMax.y - mesh->boundsMin.y;
                for (auto& v : mesh->vertices) {
                    // Height as a fraction of the mesh: between y = -0.5 and 0.5, a vertex at 0
                    // gets 0.5. A mesh without height would divide by zero, so it counts as all
                    // top.
                    float up = height > 1e-6f ? (v.position.y - mesh->boundsMin.y) / height : 1.0f;
                    vertices.push_back({v.position, v.normal, 0xffffffffu, packSurface(0, 0, up)});
                }
                // Only the finest level carries the level list, which is how meshIndex recognises
                // where a mesh starts.
                meshes.push_back({mesh, {mesh->boundsMin, mesh->boundsMax}, indices.size(), mesh->indices.size(),
                                  &level == &levels.front() ? &levels : nullptr});
                // The draw call adds no base vertex, so indices are shifted here: with 24 vertices
                // already stored, a mesh's index 3 becomes 27.
                for (uint32_t i : mesh->indices) indices.push_back(base + i);
            }
        }
        detail::counted::genVertexArrays(1, &meshVao);
        glBindVertexArray(meshVao);
        detail::counted::genBuffers(1, &meshVbo);
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(BatchVertex)), vertices.data(), GL_STATIC_DRAW);
        setVertexLayout();
        detail::counted::genBuffers(1, &meshIbo);
        // The index buffer binding is part of the vertex array, so this must happen while meshVao
        // is bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
        detail::counted::genBuffers(1, &instanceVbo);
        detail::counted::genBuffers(1, &shadowInstanceVbo);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Enables the instance attributes and divisors on meshVao; drawInstances moves the
        // pointers to the real data before drawing.
        setInstanceLayout(0);
        glBindVertexArray(0);
        detail::counted::genVertexArrays(1, &emptyVao);
        groups.resize(meshes.size());
    }

    // The surfaces' noise: made here, the same every run. It has no mipmaps: the shader fades
    // each layer out before it would shimmer, and the software driver saves working out a
    // level at every pixel.
    void makeNoise() {
        std::vector<uint8_t> values(size_t(kNoiseSize) * kNoiseSize);
        // The fixed start value makes the sequence repeatable. The top byte is used because the
        // low bits of a generator that wraps at 2^32 repeat after short cycles.
        uint32_t state = 0x9e3779b9u;
        for (auto& v : values) {
            state = state * 1664525u + 1013904223u;
            v = uint8_t(state >> 24);
        }
        detail::counted::genTextures(1, &noiseTexture);
        glBindTexture(GL_TEXTURE_2D, noiseTexture);
        // Rows are tightly packed bytes, so no padding may be assumed between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSize, kNoiseSize, 0, GL_RED, GL_UNSIGNED_BYTE, values.data());
        // The default minifying filter expects mipmaps; with a single level the texture would
        // count as incomplete and the noise would be lost.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // The finest level of `mesh`, or meshes.size() for a mesh that is not built in.
    size_t meshIndex(const MeshData* mesh) const {
        // Meshes are matched by address, not by content. Requiring levels means a pointer to a
        // coarser level is not accepted as a start, which keeps mesh + level inside that mesh's
        // own entries.
        for (size_t i = 0; i < meshes.size(); ++i)
            if (meshes[i].mesh == mesh && meshes[i].levels) return i;
        return meshes.size();
    }

    // Chunks must be uploaded in batch order, because updateChunkColors pairs buffers and batch
    // chunks by index. Vertices use GL_DYNAMIC_DRAW since recolouring rewrites them, while the
    // indices stay as uploaded.
    void uploadChunk(const BatchChunk& chunk) {
        ChunkBuffers b;
        b.indexCount = GLsizei(chunk.indices.size());
        b.bounds = chunk.bounds;
        detail::counted::genVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        detail::counted::genBuffers(1, &b.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(chunk.vertices.size() * sizeof(BatchVertex)),
                     chunk.vertices.data(), GL_DYNAMIC_DRAW);
        setVertexLayout();
        detail::counted::genBuffers(1, &b.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(chunk.indices.size() * 4), chunk.indices.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        chunks.push_back(b);
    }

    void updateChunkColors(size_t index, const BatchChunk& chunk) {
        glBindBuffer(GL_ARRAY_BUFFER, chunks[index].vbo);
        // Overwrites the vertices in place, so the chunk must still have the vertex count it was
        // uploaded with; glBufferSubData cannot enlarge a buffer.
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(chunk.vertices.size() * sizeof(BatchVertex)),
                        chunk.vertices.data());
    }

    void prepareMovers(const std::vector<const MeshRenderer*>& dynamics) {
        movers.clear();
        for (const MeshRenderer* r : dynamics) {
            size_t mi = meshIndex(r->meshData());
            // A renderer whose mesh is not among the uploaded ones gets no mover, so neither pass
            // draws it.
            if (mi == meshes.size()) continue;
            Mat4 model = r->object().localToWorld();
            // Round meshes are round about their y axis.
            float across = std::max(Vec3{model.at(0, 0), model.at(1, 0), model.at(2, 0)}.length(),
                                    Vec3{model.at(0, 2), model.at(1, 2), model.at(2, 2)}.length());
            movers.push_back({instanceOf(*r, model), meshes[mi].bounds.transformed(model),
                              {model.at(0, 3), model.at(1, 3), model.at(2, 3)}, 0.5f * across, mi});
        }
    }

    // Adds the movers `frustum` may see (all without one) to the instances, grouped by mesh
    // level, each at the coarsest level that looks the same at the size `sizeOf` gives its
    // round radius (pixels or texels).
    template <class SizeOf>
    InstanceRanges gatherInstances(const Frustum* frustum, SizeOf sizeOf) {
        // The inner vectors are emptied but kept, so their memory serves again in the next pass.
        for (auto& group : groups) group.clear();
        for (const Mover& m : movers) {
            if (frustum && !frustum->intersects(m.bounds)) continue;
            // The level is an offset from the finest entry, which works because a mesh's levels
            // sit next to each other in meshes and groups.
            size_t level = levelForRadius(*meshes[m.mesh].levels, sizeOf(m), kOutlineTolerance);
            groups[m.mesh + level].push_back(&m);
        }
        InstanceRanges ranges(meshes.size());
        for (size_t mi = 0; mi < meshes.size(); ++mi) {
            // Ranges count from the start of the whole list, so several cascades can share one
            // upload. If earlier calls left 10 instances, a level with 3 movers gets {10, 3}.
            ranges[mi].first = instances.size();
            for (const Mover* m : groups[mi]) instances.push_back(m->instance);
            ranges[mi].second = instances.size() - ranges[mi].first;
        }
        return ranges;
    }

    void uploadInstances(GLuint buffer) {
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // Replaces the whole storage instead of patching it, so the driver can hand out fresh
        // memory while older draws still read the previous contents.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                     GL_STREAM_DRAW);
    }

    int drawInstances(GLuint buffer, const InstanceRanges& ranges) {
        // With no instances, uploadInstances skipped the buffer as well, so there is nothing valid
        // to point at.
        if (instances.empty()) return 0;
        glBindVertexArray(meshVao);
        // setInstanceLayout attaches whichever array buffer is bound, so the pass's own buffer has
        // to be bound before the loop.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        int calls = 0;
        for (size_t mi = 0; mi < meshes.size(); ++mi) {
            if (ranges[mi].second == 0) continue;
            setInstanceLayout(ranges[mi].first);
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(meshes[mi].indexCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(meshes[mi].firstIndex * 4),
                                    GLsizei(ranges[mi].second));
            ++calls;
        }
        glBindVertexArray(0);
        return calls;
    }
};

SceneRenderer::SceneRenderer() : gl_(std::make_unique<Gl>()) {}
SceneRenderer::~SceneRenderer() = default;

// Returns an empty string on success, otherwise the first error. The programs that do not depend
// on quality are built first, so a shader failure there stops before meshes or noise are uploaded.
std::string SceneRenderer::init(const RenderQuality& quality) {
    if (auto e = gl_->skyProgram.build("sky", detail::kSkyVertex, detail::kSkyFragment); !e.empty()) return e;
    if (auto e = gl_->depthProgram.build("shadow depth", detail::kDepthVertex, detail::kDepthFragment); !e.empty())
        return e;
    if (auto e = gl_->fxaaProgram.build("edge smoothing", detail::kFullScreenVertex, detail::kFxaaFragment); !e.empty())
        return e;
    gl_->uploadMeshes();
    gl_->makeNoise();
    return setQuality(quality);
}

// Both mesh programs are compiled on the side and swapped in only once they and the shadow map
// have succeeded. A compile error therefore returns with the programs in use and quality_
// unchanged.
std::string SceneRenderer::setQuality(const RenderQuality& quality) {
    std::unique_ptr<detail::GlProgram> mesh[2];
    for (int lit = 0; lit < 2; ++lit) {
        std::string defines = meshDefines(quality, lit == 1);
        mesh[lit] = std::make_unique<detail::GlProgram>();
        if (auto e = mesh[lit]->build("mesh", defines + detail::kMeshVertex, defines + detail::kMeshFragment);
            !e.empty())
            return e;
    }
    // Without shadows the size and count are both passed as 0, even if the quality sets just one
    // of them.
    if (auto e = gl_->shadowMap.allocate(quality.shadows() ? quality.shadowMapSize : 0,
                                         quality.shadows() ? quality.shadowCascades : 0);
        !e.empty())
        return e;
    for (int lit = 0; lit < 2; ++lit) gl_->meshPrograms[lit] = std::move(mesh[lit]);
    // The move destroyed the program this pointed at, so it is set again before anything can use
    // it.
    gl_->meshProgram = gl_->meshPrograms[0].get();
    if (quality.antialiasing == Antialiasing::none) gl_->target.release();
    quality_ = quality;
    // The old cascades were fitted for the previous count and map size; fitCascades makes new ones
    // in the next draw that has an environment.
    cascades_.clear();
    return {};
}

// Buffers, batch and bounds are emptied together, so the next draw builds its chunks anew instead
// of matching new renderers against the old scene.
void SceneRenderer::forgetScene() {
    if (detail::contextCurrent()) gl_->dropChunks();
    batch_.build({});
    staticBounds_ = Aabb::empty();
}

// An inactive object, or one about to be removed, hides its whole subtree because the recursion
// stops there. Lights without intensity are left out, so they neither take a light slot nor make
// draw choose the costlier program.
void SceneRenderer::collect(scene::Object& o) {
    if (!o.activeSelf() || o.removalPending()) return;
    for (auto& c : o.components()) {
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->enabled() && r->meshData())
            (r->isStatic ? statics_ : dynamics_).push_back(r);
        else if (auto* l = dynamic_cast<const PointLight*>(c.get()); l && l->enabled() && l->intensity > 0)
            lights_.push_back(l);
    }
    for (auto& child : o.children()) collect(*child);
}

// Rebuilds all chunks when the set of static renderers no longer matches the batch; otherwise only
// chunks with changed colours are sent again. It has to run before fitCascades, which reads
// staticBounds_.
void SceneRenderer::refreshStaticBatch() {
    if (!batch_.builtFrom(statics_)) {
        batch_.build(statics_);
        gl_->dropChunks();
        staticBounds_ = Aabb::empty();
        for (auto& chunk : batch_.chunks()) {
            gl_->uploadChunk(chunk);
            staticBounds_.include(chunk.bounds);
        }
        return;
    }
    if (batch_.updateColors() == 0) return;
    for (size_t i = 0; i < batch_.chunks().size(); ++i) {
        BatchChunk& chunk = batch_.chunks()[i];
        if (!chunk.colorsChanged) continue;
        gl_->updateChunkColors(i, chunk);
        // Cleared only after the upload, so the same colours are not sent again next frame.
        chunk.colorsChanged = false;
    }
}

// Leaves cascades_ empty whenever shadows cannot be drawn, which drawShadows and setMeshUniforms
// take as the sign to skip their shadow work.
void SceneRenderer::fitCascades(const Camera& camera, const Environment& env) {
    cascades_.clear();
    if (!quality_.shadows() || !gl_->shadowMap.ready()) return;
    float nearDistance = camera.nearClipPlane;
    // Shadows end at the nearer limit: a quality distance of 70 with a far plane at 40 is split up
    // to 40.
    float farDistance = std::min(quality_.shadowDistance, camera.farClipPlane);
    if (farDistance <= nearDistance) return;
    std::vector<float> splits = cascadeSplits(nearDistance, farDistance, quality_.shadowCascades);
    ViewSlice slice{camera.object().position(), camera.object().rotation(), camera.fieldOfView, camera.aspect()};
    for (int i = 0; i < quality_.shadowCascades; ++i) {
        // Neighbouring slices share a boundary, so n cascades read n + 1 split values: with two,
        // slice 0 runs from split 0 to 1 and slice 1 from split 1 to 2.
        slice.nearDistance = splits[size_t(i)];
        slice.farDistance = splits[size_t(i) + 1];
        cascades_.push_back(fitShadowCascade(slice, env.sunDirection, quality_.shadowMapSize, staticBounds_));
    }
}

// Instances for all cascades are gathered first and uploaded once, then each cascade draws its own
// range. It changes the bound framebuffer and viewport, which draw sets again afterwards.
int SceneRenderer::drawShadows() {
    if (cascades_.empty()) return 0;
    auto& g = *gl_;
    g.shadowMap.beginPass();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    // Back faces cast: lit faces never compare against themselves, so they do not speckle.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep faces, to keep rounding
    // from making surfaces shadow themselves.
    glPolygonOffset(1.0f, 2.0f);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    g.depthProgram.use();
    GLint matrix = g.depthProgram.uniform("uLightViewProjection");
    // Each cascade takes the movers in its reach, at the detail its texels can show.
    g.instances.clear();
    std::vector<Frustum> lights;
    std::vector<InstanceRanges> ranges;
    for (const ShadowCascade& cascade : cascades_) {
        lights.emplace_back(cascade.viewProjection);
        // The size is in shadow texels: a radius of 0.5 m with texels of 0.05 m counts as 10, so
        // wide cascades get coarser meshes.
        ranges.push_back(
            g.gatherInstances(&lights.back(), [&](const Mover& m) { return m.roundRadius / cascade.texelSize; }));
    }
    g.uploadInstances(g.shadowInstanceVbo);
    int calls = 0;
    for (size_t c = 0; c < cascades_.size(); ++c) {
        g.shadowMap.selectCascade(int(c));
        glUniformMatrix4fv(matrix, 1, GL_FALSE, cascades_[c].viewProjection.m.data());
        setStaticInstanceConstants();
        for (auto& chunk : g.chunks) {
            if (!lights[c].intersects(chunk.bounds)) continue;
            glBindVertexArray(chunk.vao);
            glDrawElements(GL_TRIANGLES, chunk.indexCount, GL_UNSIGNED_INT, nullptr);
            ++calls;
        }
        calls += g.drawInstances(g.shadowInstanceVbo, ranges[c]);
    }
    // Clears obey the colour mask too, so leaving it off would stop the view's clear and
    // everything drawn after it from writing colour.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindVertexArray(0);
    return calls;
}

// Runs after the opaque geometry, so the depth test rejects sky pixels that are already covered
// and their shading is saved.
int SceneRenderer::drawSky(const Environment& env, const Mat4& viewProjection, Vec3 eye) {
    auto& p = gl_->skyProgram;
    glEnable(GL_DEPTH_TEST);
    // GL_LEQUAL also accepts a depth equal to the cleared one, which GL_LESS would refuse.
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
    // No attributes are read: the vertex shader must make the three corners itself, but a vertex
    // array still has to be bound.
    glBindVertexArray(gl_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Put back because glClear obeys the depth mask, and later passes expect GL_LESS.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    return 1;
}

int SceneRenderer::drawStatic(const Frustum& frustum, Vec3 eye) {
    int calls = 0;
    setStaticInstanceConstants();
    // Nearest cells first: what they hide fails the depth test before it is shaded.
    auto& order = gl_->drawOrder;
    order.clear();
    for (size_t i = 0; i < gl_->chunks.size(); ++i) {
        const Aabb& b = gl_->chunks[i].bounds;
        if (!frustum.intersects(b)) continue;
        // Clamping the eye to the box gives its closest point. An eye at x = 5 beside a box from
        // 10 to 20 yields x = 10, adding 25 to the squared distance; an eye inside yields 0 and
        // sorts first.
        Vec3 nearest{std::clamp(eye.x, b.min.x, b.max.x), std::clamp(eye.y, b.min.y, b.max.y),
                     std::clamp(eye.z, b.min.z, b.max.z)};
        order.push_back({(nearest - eye).sqrLength(), i});
    }
    std::sort(order.begin(), order.end());
    for (auto [distance, index] : order) {
        const ChunkBuffers& chunk = gl_->chunks[index];
        glBindVertexArray(chunk.vao);
        glDrawElements(GL_TRIANGLES, chunk.indexCount, GL_UNSIGNED_INT, nullptr);
        ++calls;
    }
    return calls;
}

int SceneRenderer::drawDynamic(const Frustum& frustum, Vec3 eye, float pixelsPerUnitAtOne) {
    auto& g = *gl_;
    // The list still holds the shadow pass's instances, which were culled against the sun's view
    // and not the camera's.
    g.instances.clear();
    InstanceRanges ranges = g.gatherInstances(&frustum, [&](const Mover& m) {
        float d = distance(m.position, eye);
        // Radius 0.5 at distance 10 with 600 pixels per unit comes to 30 pixels. Inside the radius
        // the division would be meaningless or by zero, so a huge size asks for the finest level.
        return d > m.roundRadius ? m.roundRadius * pixelsPerUnitAtOne / d : 1e9f;
    });
    g.uploadInstances(g.instanceVbo);
    return g.drawInstances(g.instanceVbo, ranges);
}

namespace {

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

// glUniform calls act on the program in use, so meshProgram must be chosen and in use before this
// runs. It also trims lights_ to the brightest kMaxPointLights, which the fixed arrays below
// depend on.
void SceneRenderer::setMeshUniforms(const Environment* env, const Camera& camera, const Mat4& viewProjection) {
    const Environment& e = environmentOr(env);
    const auto& p = *gl_->meshProgram;
    Vec3 eye = camera.object().position();
    glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    uniform3(p.uniform("uTowardSun"), (-e.sunDirection).normalized());
    uniform3(p.uniform("uSunColor"), e.sunColor, e.sunIntensity);
    uniform3(p.uniform("uAmbient"), e.ambientColor);
    uniform3(p.uniform("uEye"), eye);
    uniform3(p.uniform("uFogColor"), e.fogColor);
    // Fog also counts as off when its end does not lie beyond its start. The end is then sent as
    // start + 1, so the range passed on still has a width.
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
        col[0] = l.color.r * l.intensity, col[1] = l.color.g * l.intensity, col[2] = l.color.b * l.intensity;
    }
    // Ten materials of four vec4 each go up as one array of 40, which relies on SurfaceLayers
    // being sixteen floats without padding.
    glUniform4fv(p.uniform("uSurface"), GLsizei(sizeof(kSurfaces) / (4 * sizeof(float))), &kSurfaces[0].course[0]);
    glUniform1i(p.uniform("uNoise"), GLint(kNoiseUnit));
    glActiveTexture(GL_TEXTURE0 + kNoiseUnit);
    glBindTexture(GL_TEXTURE_2D, gl_->noiseTexture);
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
        // The offset grows with the cascade's texels: 0.04 m texels give 0.06 m.
        offsets.push_back(cascades_[size_t(c)].texelSize * 1.5f);
    }
    glUniformMatrix4fv(p.uniform("uShadowMatrix"), count, GL_FALSE, matrices.data());
    glUniform1fv(p.uniform("uShadowNormalOffset"), count, offsets.data());
    float last = cascades_.back().farDistance;
    // With a last cascade ending at 70 the third value is 59.5. The fourth is one texel of the
    // atlas width: two maps of 1024 give 1 / 2048.
    glUniform4f(p.uniform("uShadowRange"), cascades_.front().farDistance, last, last * 0.85f,
                1.0f / float(gl_->shadowMap.size() * count));
    uniform3(p.uniform("uViewForward"), camera.object().rotation() * Vec3::forward());
    glUniform1i(p.uniform("uShadowMap"), GLint(kShadowUnit));
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, gl_->shadowMap.texture());
    glActiveTexture(GL_TEXTURE0);
}

// The caller must have bound the target framebuffer. On return scissor, depth test and culling are
// off and the viewport covers the whole frame, ready for overlays. The result counts this view's
// draw calls.
int SceneRenderer::draw(scene::Scene& scene, const Camera* camera, int frameWidth, int frameHeight) {
    statics_.clear();
    dynamics_.clear();
    lights_.clear();
    for (auto& root : scene.roots()) collect(*root);
    refreshStaticBatch();

    // Remembered because the shadow pass and the smoothing buffer both bind framebuffers of their
    // own.
    GLint destination = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &destination);
    glViewport(0, 0, frameWidth, frameHeight);
    if (!camera) {
        clearFrame(Color::black());
        return 0;
    }
    PixelRect vp = camera->viewportPixels();
    GLint x = GLint(vp.x + 0.5f), w = GLint(vp.width + 0.5f), h = GLint(vp.height + 0.5f);
    // Camera rectangles count from the top, GL from the bottom. In a 720 pixel frame, a view at y
    // = 0 with height 360 starts at GL row 360.
    GLint y = frameHeight - GLint(vp.y + 0.5f) - h;
    // Only bars beside the view need it: the view's own clear, or the smoothing pass, covers
    // every pixel of a view that fills the frame.
    if (x > 0 || y > 0 || w < frameWidth || h < frameHeight) clearFrame(Color::black());
    gl_->prepareMovers(dynamics_);

    const Environment* env = Environment::of(scene);
    const Environment& e = environmentOr(env);
    int calls = 0;
    if (env) {
        fitCascades(*camera, e);
        calls += drawShadows();
    } else {
        // Cascades left from an earlier frame would otherwise make setMeshUniforms send outdated
        // shadow matrices.
        cascades_.clear();
    }

    // The view goes to its own buffer when it is smoothed on the way to the frame.
    bool smoothed = false;
    if (quality_.antialiasing != Antialiasing::none) {
        auto kind = quality_.antialiasing == Antialiasing::msaa ? detail::SceneTarget::Kind::multisampled
                                                                : detail::SceneTarget::Kind::texture;
        // The buffer has the frame's full size, so the view keeps the same x and y in it. If it
        // cannot be prepared, the view is drawn straight into the frame without smoothing.
        smoothed = gl_->target.prepare(kind, frameWidth, frameHeight, quality_.msaaSamples).empty();
    }
    if (smoothed) gl_->target.bind();
    else glBindFramebuffer(GL_FRAMEBUFFER, GLuint(destination));

    glViewport(x, y, w, h);
    // The viewport does not limit glClear; the scissor box keeps the background colour out of the
    // bars.
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);

    Color background = env && env->sky ? horizonOf(*env) : camera->backgroundColor;
    glClearColor(background.r, background.g, background.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Mat4 viewProjection = camera->projection() * camera->view();
    Vec3 eye = camera->object().position();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    // Chosen before any uniform is set, since the values belong to one program and would not carry
    // over to the other.
    gl_->meshProgram = gl_->meshPrograms[lights_.empty() ? 0 : 1].get();
    gl_->meshProgram->use();
    setMeshUniforms(env, *camera, viewProjection);
    Frustum frustum(viewProjection);
    calls += drawStatic(frustum, eye);
    // Pixels covered by one unit at distance 1: a view 720 high at 60 degrees gives 720 / (2 ×
    // 0.577), about 624.
    calls += drawDynamic(frustum, eye, float(h) / (2 * std::tan(camera->fieldOfView * kDegToRad * 0.5f)));
    if (env && env->sky) calls += drawSky(*env, viewProjection, eye);
    // After the sky: effects write no depth, so the sky would paint over those against it.
    calls += gl_->effects.draw(Effects::of(scene), viewProjection, eye, camera->object().rotation());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (smoothed) {
        if (quality_.antialiasing == Antialiasing::msaa) {
            // Framebuffer blits obey the scissor test, so it is switched off before the resolve.
            glDisable(GL_SCISSOR_TEST);
            gl_->target.resolveInto(GLuint(destination), x, y, w, h);
        } else {
            // Viewport and scissor still describe the view, so the full-screen triangle fills only
            // that rectangle. The texel size comes from the frame instead, because the source
            // buffer is that large.
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(destination));
            auto& p = gl_->fxaaProgram;
            p.use();
            glUniform1i(p.uniform("uColor"), 0);
            glUniform2f(p.uniform("uTexel"), 1.0f / float(frameWidth), 1.0f / float(frameHeight));
            glBindTexture(GL_TEXTURE_2D, gl_->target.colorTexture());
            glBindVertexArray(gl_->emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            // Unbound so the texture is not still attached to unit 0 when the next frame renders
            // into it.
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
