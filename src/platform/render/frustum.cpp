#include "platform/render/frustum.h"

namespace platform::render {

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
