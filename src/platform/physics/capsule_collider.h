#pragma once
// A capsule collider along the object's local y axis. `height` is the total height, caps
// included (a height below twice the radius makes a sphere). Under scale the radius takes the
// larger of x and z, the height y.
//
// Changing `height` or `radius` of a capsule that belongs to a body (a walking character's)
// keeps the bottom of the capsule where it was: the world moves the body's object by the
// difference at the next step. A standing character that crouches stays on the ground, and one
// that stands up again does not sink into it. A `center` changed together with the size is
// taken into account (moving the centre down by half the change leaves the object in place).

#include "platform/physics/collider.h"

namespace platform::physics {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // metres; scene field
    float height = 2.0f;  // metres, caps included; scene field

    // "radius: expected a non-negative number", "height: ...", the collider's own; "" when fine.
    std::string validate() const override;
    detail::ShapeDesc shape() const override;
    detail::ShapeFields shapeFields() const override { return {{&radius, &height, nullptr}, 2}; }

    static void describe(scene::TypeBuilder<CapsuleCollider>& t);

protected:
    Vec3 localExtents() const override;
};

}  // namespace platform::physics
