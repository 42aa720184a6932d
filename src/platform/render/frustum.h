#pragma once
// The six planes of a camera's view volume, for discarding what cannot be seen.

#include <array>

#include "platform/math/math.h"
#include "platform/render/aabb.h"

namespace platform::render {

class Frustum {
public:
    // From a projection × view matrix in GL clip space.
    explicit Frustum(const Mat4& viewProjection);
    // False only when the box lies wholly outside one plane (may answer true for a box that
    // is just outside a corner).
    bool intersects(const Aabb& box) const;

private:
    struct Plane {
        Vec3 normal;
        float offset = 0;  // inside: dot(normal, p) + offset >= 0
    };
    std::array<Plane, 6> planes_;
};

}  // namespace platform::render
