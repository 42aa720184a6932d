/*
 * Checks a capsule collider's dimensions and turns them into a shape description and local half
 * extents.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace platform::physics {

std::string CapsuleCollider::validate() const {
    if (!std::isfinite(radius) || radius < 0) return "radius: expected a non-negative number";
    if (!std::isfinite(height) || height < 0) return "height: expected a non-negative number";
    return Collider::validate();
}

// Takes values validate would reject: negatives lose their sign, NaN and infinity become 0.
detail::ShapeDesc CapsuleCollider::shape() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::capsule;
    d.radius = std::isfinite(radius) ? std::abs(radius) : 0.0f;
    d.height = std::isfinite(height) ? std::abs(height) : 0.0f;
    return d;
}

Vec3 CapsuleCollider::localExtents() const {
    float r = std::abs(radius);
    // The caps alone reach r up and down, so height 0.4 with radius 0.5 still gives 0.5.
    return {r, std::max(std::abs(height) * 0.5f, r), r};
}

void CapsuleCollider::describe(scene::TypeBuilder<CapsuleCollider>& t) {
    describeCollider(t);
    t.field("radius", &CapsuleCollider::radius, {0, 1e4}).field("height", &CapsuleCollider::height, {0, 1e4});
}

}  // namespace platform::physics
