#pragma once
// Marks static walkable geometry for the navigation bake: a solid box of `size` (metres, in the
// object's own axes, so scaled by the object's scale) centred at `center` (local offset). Every
// active object with an enabled NavSurface contributes when its scene starts; moving it later
// does not change the baked mesh. Its top is walkable when it slopes less than agentMaxSlope.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/reflect.h"

namespace platform::nav {

class NavSurface : public scene::Component {
public:
    Vec3 center;
    Vec3 size = Vec3::one();

    // The box in world space: maps the unit cube centred on the origin onto it.
    Mat4 boxToWorld() const;
    // "" when fine, else "size: expected values of 0 or more".
    std::string validate() const override;

    static void describe(scene::TypeBuilder<NavSurface>& t);
};

}  // namespace platform::nav
