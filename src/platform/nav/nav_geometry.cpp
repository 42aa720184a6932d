#include "platform/nav/nav_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::nav {

namespace {
// Corner i of the unit cube: bit 0 picks x, bit 1 y, bit 2 z.
Vec3 unitCorner(int i) {
    return {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
}

Vec3 minOf(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 maxOf(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The six faces as corner quads.
constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                              {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
}  // namespace

void NavGeometry::addBox(const Mat4& toWorld) {
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = toWorld.transformPoint(unitCorner(i));
    if (boxes_.empty()) min_ = max_ = corners[0];
    for (const Vec3& c : corners) {
        min_ = minOf(min_, c);
        max_ = maxOf(max_, c);
    }
    boxes_.push_back(toWorld);
    int base = int(vertices_.size() / 3);
    for (const Vec3& c : corners) vertices_.insert(vertices_.end(), {c.x, c.y, c.z});
    Vec3 center = toWorld.transformPoint({});
    for (const auto& f : kFaces) addFace(corners, base, f, center);
}

void NavGeometry::addFace(const Vec3 corners[8], int base, const int quad[4], Vec3 boxCenter) {
    Vec3 a = corners[quad[0]], b = corners[quad[1]], c = corners[quad[2]], d = corners[quad[3]];
    // The bake takes a triangle as facing up when cross(b - a, c - a) points up.
    Vec3 normal = cross(b - a, c - a);
    float side = dot(normal, (a + b + c + d) * 0.25f - boxCenter);
    // A flat box has no inside: let its faces look up so that its top is walkable.
    bool keep = std::abs(side) > 1e-9f ? side > 0 : normal.y >= 0;
    int i0 = base + quad[0], i1 = base + quad[1], i2 = base + quad[2], i3 = base + quad[3];
    if (keep)
        triangles_.insert(triangles_.end(), {i0, i1, i2, i0, i2, i3});
    else
        triangles_.insert(triangles_.end(), {i0, i2, i1, i0, i3, i2});
}

}  // namespace platform::nav
