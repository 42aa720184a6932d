/*
 * Ties a collider to the world's registry and works out its bounds. Enabling registers it with the
 * current world, if there is one; disabling, removal and destruction go through state_, so they do
 * nothing for a collider that is not registered.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace platform::physics {

Collider::~Collider() {
    if (state_) state_->world->removeCollider(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const scene::Object* o = &object(); o; o = o->parent())
        if (auto* r = o->getComponent<Rigidbody>()) return r;
    return nullptr;
}

Bounds Collider::bounds() const {
    const scene::Object& o = object();
    Vec3 s = o.lossyScale();
    Vec3 e = scale(detail::absolute(localExtents()), detail::absolute(s));
    Quat q = o.rotation();
    // The extents of a turned box are the absolute rotation matrix times its own.
    Vec3 ax = detail::absolute(q * Vec3::right()), ay = detail::absolute(q * Vec3::up()),
         az = detail::absolute(q * Vec3::forward());
    Bounds b;
    b.center = o.position() + q * scale(s, center);
    // Half sizes (1, 2, 3) turned 90 degrees about z: the x axis lands on y and y on x, giving
    // extents (2, 1, 3).
    b.extents = ax * e.x + ay * e.y + az * e.z;
    return b;
}

std::string Collider::validate() const {
    if (!detail::finite(center)) return "center: expected finite values";
    return {};
}

void Collider::onEnable() {
    if (auto* w = detail::WorldImpl::current()) w->addCollider(*this);
}

void Collider::onDisable() {
    // True only when the object itself is going away, as in removed(); a plain disable passes
    // false.
    if (state_) state_->world->removeCollider(*this, object().removalPending());
}

void Collider::removed() {
    if (state_) state_->world->removeCollider(*this, true);
}

}  // namespace platform::physics
