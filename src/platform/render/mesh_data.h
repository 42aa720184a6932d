#pragma once
// The built-in meshes that MeshRenderers name: generated once, shared, never changed.
//
// Sizes in scene units before the object's scale: "box" 1 × 1 × 1; "sphere" diameter 1;
// "capsule" and "cylinder" 2 high with radius 0.5 (along y); "plane" 10 × 10 facing +y;
// "quad" 1 × 1 facing -z (towards a camera looking down +z). All are centred on the origin.
// Triangles wind counter-clockwise as seen from outside in these left-handed axes.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace platform::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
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

}  // namespace platform::render
