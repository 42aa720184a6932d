/*
 * Lists a point light's editable fields with their bounds and rejects unusable values.
 */
#include "platform/render/point_light.h"

namespace platform::render {

void PointLight::describe(scene::TypeBuilder<PointLight>& t) {
    t.field("color", &PointLight::color)
        .field("intensity", &PointLight::intensity, {0, 1e4})
        .field("range", &PointLight::range, {0, 1e4});
}

std::string PointLight::validate() const {
    // Negated like the range test below, so that NaN fails too.
    if (!(intensity >= 0)) return "intensity: expected a value of 0 or more";
    if (!(range > 0)) return "range: expected a distance above 0";
    return {};
}

}  // namespace platform::render
