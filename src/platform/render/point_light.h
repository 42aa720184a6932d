#pragma once
// A light at the object's world position that fades to nothing at `range` metres: muzzle
// flashes, fires, lamps. The renderer lights the scene with the few brightest ones near the
// camera each frame; a light with intensity 0 or an inactive object lights nothing.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::render {

class PointLight : public scene::Component {
public:
    Color color{1.0f, 0.8f, 0.5f, 1};
    float intensity = 1;  // multiplies colour at the light's position
    float range = 6;      // metres

    static void describe(scene::TypeBuilder<PointLight>& t);
    std::string validate() const override;
};

}  // namespace platform::render
