#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

Aabb Aabb::transformed(const Mat4& t) const {
    Vec3 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    Vec3 c = t.transformPoint(centre);
    Vec3 e{std::abs(t.at(0, 0)) * half.x + std::abs(t.at(0, 1)) * half.y + std::abs(t.at(0, 2)) * half.z,
           std::abs(t.at(1, 0)) * half.x + std::abs(t.at(1, 1)) * half.y + std::abs(t.at(1, 2)) * half.z,
           std::abs(t.at(2, 0)) * half.x + std::abs(t.at(2, 1)) * half.y + std::abs(t.at(2, 2)) * half.z};
    return {c - e, c + e};
}

void Aabb::include(const Aabb& o) {
    min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y), std::min(min.z, o.min.z)};
    max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y), std::max(max.z, o.max.z)};
}

Frustum::Frustum(const Mat4& m) {
    // Each plane is the fourth row of the matrix plus or minus one of the other rows.
    auto row = [&](int r) { return std::array<float, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    auto w = row(3);
    int i = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            auto a = row(axis);
            Vec3 n{w[0] + sign * a[0], w[1] + sign * a[1], w[2] + sign * a[2]};
            float d = w[3] + sign * a[3];
            float len = n.length();
            if (len > 1e-12f) {
                n = n / len;
                d /= len;
            }
            planes_[size_t(i++)] = {n, d};
        }
}

bool Frustum::intersects(const Aabb& box) const {
    for (const Plane& p : planes_) {
        // The box corner furthest along the plane's normal.
        Vec3 v{p.normal.x >= 0 ? box.max.x : box.min.x, p.normal.y >= 0 ? box.max.y : box.min.y,
               p.normal.z >= 0 ? box.max.z : box.min.z};
        if (dot(p.normal, v) + p.offset < 0) return false;
    }
    return true;
}

}  // namespace platform::render
