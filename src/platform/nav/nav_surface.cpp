/*
 * Turns a surface's center and size into a world-space box, scaling first, then offsetting, then
 * applying the object's transform.
 */
#include "platform/nav/nav_surface.h"

#include "platform/scene/object.h"

namespace platform::nav {

Mat4 NavSurface::boxToWorld() const {
    return object().localToWorld() * Mat4::trs(center, Quat::identity(), size);
}

std::string NavSurface::validate() const {
    // The negated form rejects NaN too, while 0 passes and gives a flat box.
    if (!(size.x >= 0 && size.y >= 0 && size.z >= 0)) return "size: expected values of 0 or more";
    return {};
}

void NavSurface::describe(scene::TypeBuilder<NavSurface>& t) {
    t.field("center", &NavSurface::center).field("size", &NavSurface::size);
}

}  // namespace platform::nav
