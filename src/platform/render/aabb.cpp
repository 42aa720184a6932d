/*
 * Moves boxes through a matrix and merges them, keeping the result aligned to the axes.
 */
#include "platform/render/aabb.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

Aabb Aabb::transformed(const Mat4& t) const {
    Vec3 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    Vec3 c = t.transformPoint(centre);
    // Absolute entries add up the farthest reach of the corners on each axis. Half sizes (2, 1, 0)
    // turned 90 degrees about z become (1, 2, 0).
    Vec3 e{std::abs(t.at(0, 0)) * half.x + std::abs(t.at(0, 1)) * half.y + std::abs(t.at(0, 2)) * half.z,
           std::abs(t.at(1, 0)) * half.x + std::abs(t.at(1, 1)) * half.y + std::abs(t.at(1, 2)) * half.z,
           std::abs(t.at(2, 0)) * half.x + std::abs(t.at(2, 1)) * half.y + std::abs(t.at(2, 2)) * half.z};
    return {c - e, c + e};
}

void Aabb::include(const Aabb& o) {
    min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)};
    max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)};
}

}  // namespace platform::render
