#pragma once
// The built-in meshes that MeshRenderers name: generated once, shared, never changed.
//
// Sizes in scene units before the object's scale: "box" 1 × 1 × 1; "sphere" diameter 1;
// "capsule" and "cylinder" 2 high with radius 0.5 (along y); "plane" 10 × 10 facing +y;
// "quad" 1 × 1 facing -z (towards a camera looking down +z); "clump" a lumpy ball
// 1 × 1 × 1, flatter underneath (leaves); "hill" a mound 1 × 1 × 1 with an uneven outline
// and several tops, its rim at the bottom; "field" a flat square 1 × 1 facing +y. All are
// centred on the origin. The two land meshes carry their own shading (strata, scrub, dust) in
// their vertex tints, and the "field" is plain along its edges so that fields laid side by
// side, turned any way, meet without a step.
// Triangles wind counter-clockwise as seen from outside in these left-handed axes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Color tint = Color::white();  // multiplies the renderer's colour (the product is clamped)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Vec3 boundsMin, boundsMax;
};

// The named mesh, or nullptr for a name that is not one of the above.
const MeshData* primitiveMesh(std::string_view name);
// The names primitiveMesh knows, in a fixed order.
const std::vector<std::string_view>& primitiveNames();

// A built-in mesh at one level of detail. The round ones ("capsule", "sphere", "cylinder") come
// with coarser levels for when they are small on screen, where the finest would only make
// triangles smaller than a pixel; the flat ones have their one exact level.
struct MeshLevel {
    const MeshData* mesh;
    int segments;  // around the round axis; 0 for a flat mesh
};
// The named mesh's levels, finest (primitiveMesh's) first; empty for an unknown name.
const std::vector<MeshLevel>& primitiveLevels(std::string_view name);
// How far a level's outline falls inside the true round one, as a share of the radius.
float outlineError(int segments);
// The coarsest of `levels` whose outline strays at most `tolerance` from a round shape of
// `radius` (both in pixels, say); an index into `levels`, 0 when none coarser will do.
size_t levelForRadius(const std::vector<MeshLevel>& levels, float radius, float tolerance);

}  // namespace platform::render
