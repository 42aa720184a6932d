#pragma once
// A sphere collider; under non-uniform scale it takes the largest axis.

#include "platform/physics/collider.h"

namespace platform::physics {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // metres; scene field

    // "radius: expected a non-negative number" and the collider's own checks; "" when fine.
    std::string validate() const override;
    detail::ShapeDesc shape() const override;
    detail::ShapeFields shapeFields() const override { return {{&radius, nullptr, nullptr}, 1}; }

    static void describe(scene::TypeBuilder<SphereCollider>& t);

protected:
    Vec3 localExtents() const override { return {radius, radius, radius}; }
};

}  // namespace platform::physics
