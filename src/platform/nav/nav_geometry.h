#pragma once
// The static walkable geometry of a scene as the navigation bake takes it: solid boxes in world
// space. A geometry collector (nav_module.h) fills one when a scene starts.
//
// Boxes are solid: ground under a building's footprint is not walkable, only its roof is.

#include <vector>

#include "platform/math/math.h"

namespace platform::nav {

class NavGeometry {
public:
    // Adds a solid box. `toWorld` maps the unit cube centred on the origin (side 1, so corners at
    // ±0.5) into world space; any affine transform works, including rotations and mirroring.
    void addBox(const Mat4& toWorld);

    bool empty() const { return boxes_.empty(); }
    const std::vector<Mat4>& boxes() const { return boxes_; }
    // Every box face as outward-facing triangles: xyz per vertex, three vertex indices each.
    const std::vector<float>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // World bounds of all vertices; both zero when empty.
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }

private:
    void addFace(const Vec3 corners[8], int base, const int quad[4], Vec3 boxCenter);

    std::vector<Mat4> boxes_;
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    Vec3 min_, max_;
};

}  // namespace platform::nav
