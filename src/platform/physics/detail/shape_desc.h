#pragma once
// What a collider's shape is, as plain values: colliders describe themselves with it and the
// world builds (and rebuilds, when it changes) the physics shape from it.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"

namespace platform::physics::detail {

enum class ShapeKind { box, sphere, capsule, mesh };

struct MeshData {
    std::vector<Vec3> vertices;     // local to the collider's object, before its scale
    std::vector<uint32_t> indices;  // three per triangle
};

struct ShapeDesc {
    ShapeKind kind = ShapeKind::box;
    Vec3 size;          // box: full size along each local axis
    float radius = 0;   // sphere, capsule
    float height = 0;   // capsule: total along local y, caps included
    std::shared_ptr<const MeshData> mesh;  // mesh
    friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

// The numbers a collider's shape is made from, where the collider keeps them, so that the
// world can notice a change with a few compares at every step.
struct ShapeFields {
    const float* values[3] = {nullptr, nullptr, nullptr};
    int count = 0;  // 0: compare whole descriptions instead
};

}  // namespace platform::physics::detail
