#pragma once
// An axis-aligned box in world or mesh space, for culling and merged-geometry bounds.

#include "platform/math/math.h"

namespace platform::render {

struct Aabb {
    Vec3 min, max;
    // The box around this one after `transform` (a world matrix).
    Aabb transformed(const Mat4& transform) const;
    void include(const Aabb& other);
    // Contains nothing; include() grows it from there.
    static Aabb empty() { return {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}}; }
};

}  // namespace platform::render
