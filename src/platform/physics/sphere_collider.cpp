/*
 * Checks a sphere's radius, turns it into a shape description for the physics code, and adds it to
 * the scene fields that describeCollider() sets up.
 */
#include "platform/physics/sphere_collider.h"

#include <cmath>

namespace platform::physics {

std::string SphereCollider::validate() const {
    if (!std::isfinite(radius) || radius < 0) return "radius: expected a non-negative number";
    return Collider::validate();
}

detail::ShapeDesc SphereCollider::shape() const {
    detail::ShapeDesc d;
    d.kind = detail::ShapeKind::sphere;
    // A radius of -2 becomes 2; NaN or infinity becomes 0.
    d.radius = std::isfinite(radius) ? std::abs(radius) : 0.0f;
    return d;
}

void SphereCollider::describe(scene::TypeBuilder<SphereCollider>& t) {
    describeCollider(t);
    t.field("radius", &SphereCollider::radius, {0, 1e4});
}

}  // namespace platform::physics
