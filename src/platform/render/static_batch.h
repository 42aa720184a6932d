#pragma once
// Static mesh renderers merged into a few large vertex buffers, one per ground cell of the
// world, so that a whole city draws in a handful of draw calls and still gets frustum culling
// per cell. Each vertex carries its renderer's colour and surface, so one draw serves all.
//
// The scene renderer builds it when it first sees a scene's static renderers and rebuilds it
// when that set changes; recolouring a member only rewrites that member's vertices.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/aabb.h"

namespace platform::render {

class MeshRenderer;

struct BatchVertex {
    Vec3 position;  // world
    Vec3 normal;    // world, unit length
    uint32_t color; // packColor
    uint32_t surface; // packSurface
};

// A vertex's surface in four bytes (read by the shader as 0..1 each): the material index, the
// renderer's occlusion, and how high the vertex stands in its mesh (0 lowest, 1 top).
uint32_t packSurface(int material, float occlusion, float height);

struct BatchChunk {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;
    Aabb bounds = Aabb::empty();
    // The shadow casters' vertices and triangles come first: the shadow pass draws the first
    // casterIndexCount indices, which use none of the vertices after theirs.
    size_t casterIndexCount = 0;
    bool colorsChanged = false;  // set by updateColors, cleared by the uploader
};

class StaticBatch {
public:
    static constexpr float kCellSize = 48;  // metres

    // Merges these renderers with their current world transforms and colours.
    void build(const std::vector<const MeshRenderer*>& renderers);
    // True when `renderers` (in order) is exactly the set that was built.
    bool builtFrom(const std::vector<const MeshRenderer*>& renderers) const;
    // Rewrites the vertex colours of members whose colour changed since the last call and
    // marks their chunks; returns how many members changed.
    int updateColors();

    std::vector<BatchChunk>& chunks() { return chunks_; }
    const std::vector<BatchChunk>& chunks() const { return chunks_; }
    size_t memberCount() const { return members_.size(); }

private:
    struct Member {
        const MeshRenderer* renderer;
        Color color;
        size_t chunk, firstVertex, vertexCount;
        bool quiet;  // casts no shadow: its vertices follow the casters' once built
    };
    // A chunk's pieces that cast no shadow, kept apart while the batch is built.
    struct Quiet {
        std::vector<BatchVertex> vertices;
        std::vector<uint32_t> indices;
    };
    size_t chunkFor(Vec3 centre);
    // Renderers that cast no shadow go into `quiet`, by chunk.
    void append(const MeshRenderer& renderer, std::vector<Quiet>& quiet);

    std::vector<Member> members_;
    std::vector<BatchChunk> chunks_;
    std::vector<std::pair<int64_t, size_t>> cellToChunk_;
};

}  // namespace platform::render
