#pragma once
// Static mesh renderers merged into a few large vertex buffers, one per ground cell of the
// world, so that a whole city draws in a handful of draw calls and still gets frustum culling
// per cell, and finer by parts within it. Each vertex carries its renderer's colour and
// surface, so one draw serves all.
//
// The scene renderer builds it when it first sees a scene's static renderers and rebuilds it
// when that set changes; recolouring a member only rewrites that member's vertices.
//
// The sun's shadow maps draw a leaner copy of each cell: positions alone, each member's
// corners once (its faces' own normals split them in the view's copy), in the same parts, so
// that each cascade draws only what can shade what it serves, with the fine members apart.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/aabb.h"

namespace platform::render {

class MeshRenderer;

struct BatchVertex {
    Vec3 position;     // world
    Vec3 normal;       // world, unit length
    uint32_t color;    // packColor
    uint32_t surface;  // packSurface
};

// A vertex's surface in four bytes (read by the shader as 0..1 each): the material index, the
// renderer's occlusion, and how high the vertex stands in its mesh (0 lowest, 1 top).
uint32_t packSurface(int material, float occlusion, float height);

// A run of a cell's indices whose members stand in one finer ground cell.
struct BatchPart {
    uint32_t firstIndex = 0, indexCount = 0;
    Aabb bounds = Aabb::empty();
};

struct BatchChunk {
    std::vector<BatchVertex> vertices;
    std::vector<uint32_t> indices;  // part by part
    Aabb bounds = Aabb::empty();
    std::vector<BatchPart> parts;
    std::vector<Vec3> shadowPositions;
    std::vector<uint32_t> shadowIndices;     // the same triangles as `indices`
    std::vector<BatchPart> shadowParts;      // the broad members of `parts`
    std::vector<BatchPart> fineShadowParts;  // the fine ones, after them
    bool colorsChanged = false;              // set by updateColors, cleared by the uploader
    bool castsShadow = true;  // its members' castsShadow: casters and the rest never share
};

class StaticBatch {
  public:
    static constexpr float kCellSize = 48;  // metres
    static constexpr float kPartSize = 16;  // metres
    // Members thinner than this (metres: rods, wires) are fine: shadow maps whose texels are
    // coarser would catch them only here and there, a scatter of dots instead of a shadow.
    static constexpr float kFineBreadth = 0.05f;
    // What casts no shadow goes in broad cells of its own: the far land takes few draws, and the
    // view still leaves out the parts of them it cannot see.
    static constexpr float kOpenCellSize = 16 * kCellSize;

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
        size_t chunk, firstVertex, vertexCount, firstIndex, indexCount;
        Aabb bounds;
        float breadth;  // the middle of its three sides
    };
    size_t chunkFor(Vec3 centre, bool castsShadow);
    void append(const MeshRenderer& renderer);
    void buildParts(size_t chunk);
    void appendShadowMember(const Member& member, BatchChunk& chunk);

    std::vector<Member> members_;
    std::vector<BatchChunk> chunks_;
    struct Cell {
        int64_t key;
        bool castsShadow;
        size_t chunk;
    };
    std::vector<Cell> cellToChunk_;
};

}  // namespace platform::render
