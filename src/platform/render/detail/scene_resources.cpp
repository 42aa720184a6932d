/*
 * Builds and holds the GL programs, buffers and noise texture the scene is drawn with; a context
 * must be current throughout. init() makes what does not depend on quality, and setQuality() makes
 * the mesh programs, so both must succeed before meshes are drawn. Static chunks are uploaded one
 * by one, updated by index and dropped together, while a skinned model is uploaded when first
 * asked for. The layout functions share one numbering of attributes: 0 to 2 and 11 per vertex, 3
 * to 10 and 12 per instance, 13 and 14 for skinning.
 */
#include "platform/render/detail/scene_resources.h"

#include <algorithm>

#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/scene_shaders.h"
#include "platform/render/packed_color.h"

namespace platform::render::detail {
namespace {

constexpr int kNoiseSize = 256;

// Each pointer call records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so both
// must be bound before this runs. The byte attributes are normalized: 255 reaches the shader as
// 1.0.
void setVertexLayout() {
    const GLsizei stride = sizeof(BatchVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, color)));
    // The surface takes 11 because 3 to 10 belong to the instance attributes.
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(BatchVertex, surface)));
}

// A skinned vertex as the GPU takes it.
struct GpuSkinVertex {
    // With 12-byte vectors a vertex is 52 bytes without padding: 24 for the vectors, 8 for the
    // packed values, 4 for the joints and 16 for the weights. A changed member type needs the
    // matching change in setSkinnedVertexLayout().
    Vec3 position, normal;
    uint32_t color, surface;
    uint8_t joints[4];
    float weights[4];
};

// Position, normal, colour and surface keep the slots of setVertexLayout(), since kMeshVertex
// serves skinned and plain meshes alike.
void setSkinnedVertexLayout() {
    const GLsizei stride = sizeof(GpuSkinVertex);
    auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(GpuSkinVertex, color)));
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(GpuSkinVertex, surface)));
    // Joint numbers as floats: the shaders index with int(), and ES needs no integer path.
    glEnableVertexAttribArray(13);
    // GL_FALSE keeps the number itself: joint 7 arrives as 7.0, not 7 / 255.
    glVertexAttribPointer(13, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          at(offsetof(GpuSkinVertex, joints)));
    glEnableVertexAttribArray(14);
    glVertexAttribPointer(14, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuSkinVertex, weights)));
}

enum class MeshKind { moving, skinned, staticCells };

// Makes the text put in front of the mesh sources, one define per line; the last newline keeps the
// source that follows off the define's line. With shadows off the cascade count is 0, whatever the
// quality's shadowCascades says.
std::string meshDefines(const RenderQuality& q, bool pointLights, MeshKind kind) {
    int cascades = q.shadows() ? q.shadowCascades : 0;
    return std::string("#define SKINNED ") + (kind == MeshKind::skinned ? "1" : "0") +
           "\n#define STATIC_CELLS " + (kind == MeshKind::staticCells ? "1" : "0") +
           "\n#define MAX_JOINTS " + std::to_string(kMaxSkinJoints) + "\n#define SKIN_MATERIAL " +
           std::to_string(modelMaterialIndex("skin")) + "\n#define POINT_LIGHTS " +
           (pointLights ? "1" : "0") + "\n#define SHADOW_CASCADES " + std::to_string(cascades) +
           "\n#define SHADOW_TAPS " + std::to_string(q.shadowTaps) + "\n#define SURFACES " +
           std::to_string(q.surfaceDetail) + "\n";
}

}  // namespace

// Points the instance attributes at instance `first` of the bound buffer. Neither GL 3.3 nor ES
// 3.0 can start an instanced draw at a later instance, so the offset goes into the pointers: with
// first = 10 each begins ten strides in.
void setInstanceLayout(size_t first) {
    const GLsizei stride = sizeof(Instance);
    size_t base = first * sizeof(Instance);
    // A matrix attribute takes one slot per column: slots 3 to 6 read at 0, 16, 32 and 48 bytes
    // into the model matrix. The divisor of 1 moves on once per instance instead of once per
    // vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(3 + c);
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, model) + c * 16));
        glVertexAttribDivisor(3 + c, 1);
    }
    // The normal matrix has three columns of three floats, so slots 7 to 9 read 12 bytes apart.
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

// Gives the instance slots fixed values for vertex arrays that leave them disabled, as those of
// uploadChunk() do: identity matrices, a white tint and a zero surface. These values belong to the
// context, not to a vertex array, so binding another array does not change them.
void setStaticInstanceConstants() {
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

// Without a context no GL call may be made, and the objects went with it. The check has to precede
// dropChunks(), which deletes GL objects too.
SceneResources::~SceneResources() {
    if (!contextCurrent()) return;
    dropChunks();
    GLuint buffers[] = {meshVbo_, meshIbo_, instanceVbo_, shadowInstanceVbo_};
    counted::deleteBuffers(4, buffers);
    GLuint arrays[] = {meshVao_, emptyVao_};
    counted::deleteVertexArrays(2, arrays);
    counted::deleteTextures(1, &noiseTexture_);
    for (auto& [model, b] : skinned_) {
        counted::deleteBuffers(1, &b.vbo);
        counted::deleteBuffers(1, &b.ibo);
        counted::deleteVertexArrays(1, &b.vao);
    }
}

// Uploads a model on the first call and returns the same entry afterwards. The key is the model's
// address, so the model must stay where it is, and later changes to it are not picked up.
const SkinnedBuffers& SceneResources::skinnedBuffers(const SkinnedModel& model) {
    auto [it, added] = skinned_.try_emplace(&model);
    SkinnedBuffers& b = it->second;
    if (!added) return b;
    std::vector<GpuSkinVertex> vertices;
    std::vector<uint32_t> indices;
    for (const ModelLevel& level : model.levels) {
        // All levels share one vertex buffer, so their indices are shifted by the vertices before
        // them: after a level of 500 vertices, index 3 of the next becomes 503.
        uint32_t base = uint32_t(vertices.size());
        size_t first = vertices.size();
        vertices.resize(first + level.vertices.size());
        // Each region's colour and surface go with its vertices, so a level is one draw.
        for (const ModelPart& part : level.parts)
            for (uint32_t k = part.firstIndex; k < part.firstIndex + part.indexCount; ++k) {
                // Vertices are reached through the part's indices, so a shared one is written
                // several times. If two parts use the same vertex, the later part's colour and
                // surface stay.
                const SkinnedVertex& v = level.vertices[level.indices[k]];
                GpuSkinVertex& g = vertices[first + level.indices[k]];
                g.position = v.position;
                g.normal = v.normal;
                g.color = packColor(part.color);
                g.surface = packSurface(part.material, 0, 1);
                for (int j = 0; j < 4; ++j) g.joints[j] = v.joints[j], g.weights[j] = v.weights[j];
            }
        // Recorded before the level's indices are appended, while indices.size() is still the
        // position of its first one.
        b.levels.push_back({indices.size(), level.indices.size(), level.meanEdge});
        for (uint32_t i : level.indices) indices.push_back(base + i);
    }
    counted::genVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    counted::genBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GpuSkinVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    setSkinnedVertexLayout();
    counted::genBuffers(1, &b.ibo);
    // The index buffer binding is part of the vertex array, so b.vao must still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    // Unbinding the vertex array keeps later index buffer bindings from replacing the one stored
    // in it.
    glBindVertexArray(0);
    return b;
}

// Stops at the first program that fails and returns its log; the meshes and the noise are then not
// made.
std::string SceneResources::init() {
    if (auto e = skyProgram_.build("sky", kSkyVertex, kSkyFragment); !e.empty()) return e;
    if (auto e = depthProgram_.build("shadow depth", kDepthVertex, kDepthFragment); !e.empty())
        return e;
    if (auto e =
            staticDepthProgram_.build("static shadow depth", kStaticDepthVertex, kDepthFragment);
        !e.empty())
        return e;
    if (auto e = fxaaProgram_.build("edge smoothing", kFullScreenVertex, kFxaaFragment); !e.empty())
        return e;
    // The joint limit comes from the same constant as in meshDefines(), so the shadow and colour
    // passes agree on it.
    std::string joints = "#define MAX_JOINTS " + std::to_string(kMaxSkinJoints) + "\n";
    if (auto e = skinnedDepthProgram_->build(
            "skinned shadow depth", joints + kSkinBlend + kSkinnedDepthVertex, kDepthFragment);
        !e.empty())
        return e;
    uploadMeshes();
    makeNoise();
    return {};
}

// Builds six programs, three kinds each without (0) and with (1) point lights. They stay in locals
// until everything that can fail has succeeded, so a shader error leaves the programs in use as
// they were.
std::string SceneResources::setQuality(const RenderQuality& quality) {
    std::unique_ptr<GlProgram> mesh[2], skinned[2], cells[2];
    for (int lit = 0; lit < 2; ++lit) {
        std::string defines = meshDefines(quality, lit == 1, MeshKind::moving);
        mesh[lit] = std::make_unique<GlProgram>();
        if (auto e = mesh[lit]->build("mesh", defines + kMeshVertex, defines + kMeshFragment);
            !e.empty())
            return e;
        std::string cellDefines = meshDefines(quality, lit == 1, MeshKind::staticCells);
        cells[lit] = std::make_unique<GlProgram>();
        if (auto e = cells[lit]->build("static mesh", cellDefines + kMeshVertex,
                                       cellDefines + kMeshFragment);
            !e.empty())
            return e;
        std::string skinDefines = meshDefines(quality, lit == 1, MeshKind::skinned);
        skinned[lit] = std::make_unique<GlProgram>();
        if (auto e = skinned[lit]->build("skinned mesh", skinDefines + kSkinBlend + kMeshVertex,
                                         skinDefines + kMeshFragment);
            !e.empty())
            return e;
    }
    // The last step that can fail; with shadows off it asks for size 0 and no cascades.
    if (auto e = shadowMap_.allocate(quality.shadows() ? quality.shadowMapSize : 0,
                                     quality.shadows() ? quality.shadowCascades : 0);
        !e.empty())
        return e;
    // Nothing below reports an error, so the three sets change together and never mix two
    // qualities.
    for (int lit = 0; lit < 2; ++lit) {
        meshPrograms_[lit] = std::move(mesh[lit]);
        staticMeshPrograms_[lit] = std::move(cells[lit]);
        skinnedPrograms_[lit] = std::move(skinned[lit]);
    }
    if (quality.antialiasing == Antialiasing::none) target_.release();
    return {};
}

// Packs every level of every primitive into one vertex and one index buffer, so a single vertex
// array serves them all. meshes_ keeps the range of indices that belongs to each level.
void SceneResources::uploadMeshes() {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    for (std::string_view name : primitiveNames()) {
        const std::vector<MeshLevel>& levels = primitiveLevels(name);
        for (const MeshLevel& level : levels) {
            const MeshData* mesh = level.mesh;
            uint32_t base = uint32_t(vertices.size());
            float height = mesh->boundsMax.y - mesh->boundsMin.y;
            for (auto& v : mesh->vertices) {
                // The vertex's height as a share of the mesh: from -0.5 to 0.5, a vertex at 0.25
                // gets 0.75. A flat mesh gets 1, which avoids dividing by zero.
                float up = height > 1e-6f ? (v.position.y - mesh->boundsMin.y) / height : 1.0f;
                vertices.push_back(
                    {v.position, v.normal, packColor(v.tint), packSurface(0, 0, up)});
            }
            // Only a primitive's first level carries the list of levels, and meshIndex() relies on
            // that. The others follow directly, so level n is n entries after the first.
            meshes_.push_back({mesh,
                               {mesh->boundsMin, mesh->boundsMax},
                               indices.size(),
                               mesh->indices.size(),
                               &level == &levels.front() ? &levels : nullptr});
            for (uint32_t i : mesh->indices) indices.push_back(base + i);
        }
    }
    counted::genVertexArrays(1, &meshVao_);
    glBindVertexArray(meshVao_);
    counted::genBuffers(1, &meshVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, meshVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(BatchVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    setVertexLayout();
    counted::genBuffers(1, &meshIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(),
                 GL_STATIC_DRAW);
    counted::genBuffers(1, &instanceVbo_);
    counted::genBuffers(1, &shadowInstanceVbo_);
    // The attributes can be set before the buffer has data, because uploadInstances() refills the
    // same buffer name and the pointers stay valid.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    setInstanceLayout(0);
    glBindVertexArray(0);
    // A core profile refuses to draw with no vertex array bound, even when the shader reads no
    // attributes.
    counted::genVertexArrays(1, &emptyVao_);
}

// The surfaces' noise: made here, the same every run. It has no mipmaps: the shader fades each
// layer out before it would shimmer, and the software driver saves working out a level at
// every pixel.
void SceneResources::makeNoise() {
    // Each value in all four channels: the software driver filters four 8-bit channels
    // faster than one.
    std::vector<uint8_t> values(size_t(kNoiseSize) * kNoiseSize * 4);
    // The fixed start value makes every run produce the same texture; the unsigned arithmetic
    // wraps by definition. The top byte is used because the lowest one repeats every 256 steps,
    // which would make all rows of this 256-wide texture alike.
    uint32_t state = 0x9e3779b9u;
    for (size_t i = 0; i < values.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        std::fill_n(values.begin() + std::ptrdiff_t(i), 4, uint8_t(state >> 24));
    }
    counted::genTextures(1, &noiseTexture_);
    glBindTexture(GL_TEXTURE_2D, noiseTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kNoiseSize, kNoiseSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 values.data());
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Finds a primitive by its first level only; a mesh that is a lower level, or not there, gives
// meshes_.size(), which callers must check before indexing.
size_t SceneResources::meshIndex(const MeshData* mesh) const {
    for (size_t i = 0; i < meshes_.size(); ++i)
        if (meshes_[i].mesh == mesh && meshes_[i].levels) return i;
    return meshes_.size();
}

// Replaces the whole store, so the driver can keep the old one for draws still reading it. An
// empty list leaves the earlier contents in place, so the caller must draw no instances then.
void SceneResources::uploadInstances(GLuint buffer, const std::vector<Instance>& instances) const {
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
}

// Chunks are numbered in the order of upload, and updateChunkColors() takes that number; it holds
// until dropChunks().
void SceneResources::uploadChunk(const BatchChunk& chunk) {
    ChunkBuffers b;
    b.indexCount = GLsizei(chunk.indices.size());
    b.bounds = chunk.bounds;
    b.parts = chunk.parts;
    b.castsShadow = chunk.castsShadow;
    counted::genVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    counted::genBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    // GL_DYNAMIC_DRAW because updateChunkColors() writes these vertices again; the indices stay as
    // they are.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(chunk.vertices.size() * sizeof(BatchVertex)),
                 chunk.vertices.data(), GL_DYNAMIC_DRAW);
    setVertexLayout();
    counted::genBuffers(1, &b.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(chunk.indices.size() * 4),
                 chunk.indices.data(), GL_STATIC_DRAW);
    // Binds a vertex array of its own, so it must come after the index buffer above has been
    // stored in b.vao.
    uploadShadowCopy(chunk, b);
    glBindVertexArray(0);
    chunks_.push_back(b);
}

static_assert(sizeof(Vec3) == 3 * sizeof(float), "shadow positions are packed floats");

// Depth passes need positions only, so they get a compact copy of 12 bytes a vertex with its own
// indices and parts. The shadow vertex array is left bound; uploadChunk() unbinds it.
void SceneResources::uploadShadowCopy(const BatchChunk& chunk, ChunkBuffers& b) {
    b.shadowParts = chunk.shadowParts;
    b.fineShadowParts = chunk.fineShadowParts;
    counted::genVertexArrays(1, &b.shadowVao);
    glBindVertexArray(b.shadowVao);
    counted::genBuffers(1, &b.shadowVbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.shadowVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(chunk.shadowPositions.size() * sizeof(Vec3)),
                 chunk.shadowPositions.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    counted::genBuffers(1, &b.shadowIbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.shadowIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(chunk.shadowIndices.size() * 4),
                 chunk.shadowIndices.data(), GL_STATIC_DRAW);
}

// Rewrites whole vertices, not just colours, from the start of the buffer. The chunk must have no
// more vertices than were uploaded, as GL rejects a write past the end, and its positions must not
// move, since the shadow copy is not updated.
void SceneResources::updateChunkColors(size_t index, const BatchChunk& chunk) {
    glBindBuffer(GL_ARRAY_BUFFER, chunks_[index].vbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(chunk.vertices.size() * sizeof(BatchVertex)),
                    chunk.vertices.data());
}

void SceneResources::dropChunks() {
    for (auto& c : chunks_) {
        counted::deleteBuffers(1, &c.vbo);
        counted::deleteBuffers(1, &c.ibo);
        counted::deleteVertexArrays(1, &c.vao);
        counted::deleteBuffers(1, &c.shadowVbo);
        counted::deleteBuffers(1, &c.shadowIbo);
        counted::deleteVertexArrays(1, &c.shadowVao);
    }
    // Emptying the list keeps the destructor, which calls this too, from deleting the same names
    // again.
    chunks_.clear();
}

}  // namespace platform::render::detail
