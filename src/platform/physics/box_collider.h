#pragma once
// A box collider: `size` is the full size along the object's local axes, before its scale.

#include "platform/physics/collider.h"

namespace platform::physics {

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // metres; scene field

    // "size: expected non-negative values" and the collider's own checks; "" when fine.
    std::string validate() const override;
    detail::ShapeDesc shape() const override;
    detail::ShapeFields shapeFields() const override { return {{&size.x, &size.y, &size.z}, 3}; }

    static void describe(scene::TypeBuilder<BoxCollider>& t);

protected:
    Vec3 localExtents() const override { return size * 0.5f; }
};

}  // namespace platform::physics
