#pragma once
// Colliders: the shapes that physics queries and events see. A collider belongs to the physics
// body (Rigidbody) on its own object or on its nearest ancestor; without one it is static.
// Static, non-trigger colliders of a scene are merged into few static shapes when the scene
// starts. A collider takes part only while it is enabled and its object is active.

#include <cstdint>

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace platform::physics {

class Rigidbody;

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half sizes
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
};

class Collider : public scene::Component {
public:
    // Scene fields.
    bool isTrigger = false;
    Vec3 center;  // local offset of the shape

    // The body this collider belongs to (own object or nearest ancestor), or nullptr (static).
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds of the shape.
    Bounds bounds() const;

protected:
    // Shape-specific local half extents (before the object's scale).
    virtual Vec3 localExtents() const = 0;
};

struct Collision {
    Collider* collider = nullptr;  // the other collider
    scene::Object* object = nullptr;  // the other collider's object
    Rigidbody* body = nullptr;        // the other collider's body, or nullptr
    Vec3 point;                       // first contact point (world)
    Vec3 normal;
};

}  // namespace platform::physics
