#pragma once
// Colliders: the shapes that physics queries and events see. A collider belongs to the physics
// body (Rigidbody) on its own object or on its nearest ancestor; without one it is static.
// Static, non-trigger boxes and meshes of a scene are merged into few static shapes when the
// scene starts. A collider takes part only while it is enabled and its object is active (and,
// when it belongs to a body, while that Rigidbody is enabled too).
//
// Fields (isTrigger, center and each shape's size fields) may be changed at run time; the world
// notices at the next physics step. Moving the object moves the shape before the next query.
// (A merged static that is moved or changed is noticed by the simulation within 8 steps;
// geometry that moves often belongs on a kinematic body.)
//
// Events, delivered after each physics step to the hooks of every active component on the
// collider's object and, for a collider on a child of its body, on the body's object too:
//   triggerEnter(other)  the first step a trigger and another collider touch (one of the two
//                        needs a Rigidbody, kinematic or not); triggerStay(other) every later
//                        step they still do; triggerLeave(other) the step after they part, or
//                        after one is disabled or its object deactivated.
//   collisionEnter(c)    the first step two solid colliders touch (one needs a dynamic body).
// An object that is removed leaves silently: no hook names it again, on either side.

#include <cstdint>
#include <string>

#include "platform/math/math.h"
#include "platform/physics/detail/shape_desc.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::physics {

class Rigidbody;

namespace detail {
struct ColliderState;
class WorldImpl;
}  // namespace detail

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half sizes
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
};

class Collider : public scene::Component {
public:
    ~Collider() override;

    // Scene fields.
    bool isTrigger = false;
    Vec3 center;  // local offset of the shape, in the object's (scaled) axes

    // The body this collider belongs to (own object or nearest ancestor), or nullptr (static).
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape.
    Bounds bounds() const;
    // Whether the collider takes part in physics now (registered with the running world).
    bool inWorld() const { return state_ != nullptr; }

    // "center: expected finite values" and the shape's own checks; "" when fine.
    std::string validate() const override;

    // The shape as plain values, and where its numbers live, for the world.
    virtual detail::ShapeDesc shape() const = 0;
    virtual detail::ShapeFields shapeFields() const { return {}; }

    void onEnable() override;
    void onDisable() override;
    void removed() override;

protected:
    // Shape-specific local half extents (before the object's scale).
    virtual Vec3 localExtents() const = 0;
    // Registers the fields every collider has.
    template <class T> static void describeCollider(scene::TypeBuilder<T>& t) {
        t.field("isTrigger", static_cast<bool T::*>(&T::isTrigger))
            .field("center", static_cast<Vec3 T::*>(&T::center));
    }

private:
    friend class detail::WorldImpl;
    detail::ColliderState* state_ = nullptr;
};

struct Collision {
    Collider* collider = nullptr;     // the other collider
    scene::Object* object = nullptr;  // the other collider's object
    Rigidbody* body = nullptr;        // the other collider's body, or nullptr
    Vec3 point;                       // first contact point (world)
    Vec3 normal;                      // unit, pointing from the other collider towards this one
};

}  // namespace platform::physics
