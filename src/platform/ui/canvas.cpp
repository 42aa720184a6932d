#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/render/screen.h"

namespace platform::ui {

float Canvas::scaleFactor() const {
    float sw = float(render::Screen::width()), sh = float(render::Screen::height());
    float lw = std::log2(sw / referenceResolution.x), lh = std::log2(sh / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {float(render::Screen::width()) / s, float(render::Screen::height()) / s};
}

void Canvas::describe(scene::TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("sortOrder", &Canvas::sortOrder);
}

std::string Canvas::validate() const {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        return "referenceResolution: expected positive sizes";
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
        return "matchWidthOrHeight: expected a value from 0 to 1";
    return {};
}

}  // namespace platform::ui
