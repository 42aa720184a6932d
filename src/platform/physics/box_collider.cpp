/*
 * Checks a box collider's size, turns it into a shape description and registers it as a scene
 * field.
 */
#include "platform/physics/box_collider.h"

#include <cmath>

namespace platform::physics {

std::string BoxCollider::validate() const {
    for (float v : {size.x, size.y, size.z})
        if (!std::isfinite(v) || v < 0) return "size: expected non-negative values";
    return Collider::validate();
}

// Copes with sizes that validate rejects: a size of (-2, NaN, 3) becomes (2, 0, 3).
detail::ShapeDesc BoxCollider::shape() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::box;
    auto clean = [](float v) { return std::isfinite(v) ? std::abs(v) : 0.0f; };
    d.size = {clean(size.x), clean(size.y), clean(size.z)};
    return d;
}

void BoxCollider::describe(scene::TypeBuilder<BoxCollider>& t) {
    describeCollider(t);
    t.field("size", &BoxCollider::size, {0, 1e4});
}

}  // namespace platform::physics
