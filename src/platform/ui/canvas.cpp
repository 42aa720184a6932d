/*
 * Works out how many screen pixels one canvas unit covers, and from that the canvas's size in its
 * own units. Both start from the screen's size less the reserved strip, which is shared by the
 * canvases that keep clear of it and is read afresh on each call, so a change shows at the next
 * layout query.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen.h"
#include "platform/math/portable_math.h"

namespace platform::ui {

namespace {
float& reservedTopPixels() {
    static float pixels = 0;
    return pixels;
}

float& screenDensity() {
    static float pixelsPerDp = 0;
    return pixelsPerDp;
}
}  // namespace

void setReservedTop(float pixels) { reservedTopPixels() = pixels > 0 ? pixels : 0; }
float reservedTop() { return reservedTopPixels(); }

void setScreenDensity(float pixelsPerDp) { screenDensity() = pixelsPerDp > 0 ? pixelsPerDp : 0; }

float pixelsPerDp() {
    if (screenDensity() > 0) return screenDensity();
    // With no density set, a screen 1080 pixels high gives 1080 / 360 = 3 pixels per dp.
    const int height = render::Screen::height();
    return height > 0 ? float(height) / kLandscapeDp : 1.0f;
}

// The screen height this canvas lays out in.
float Canvas::usableHeight() const {
    // The floor of 1 keeps the height ratio above zero when the strip is as tall as the screen.
    const float height = float(render::Screen::height());
    return clearOfReservedTop ? std::max(1.0f, height - reservedTopPixels()) : height;
}

float Canvas::scaleFactor() const {
    float sw = float(render::Screen::width()), sh = usableHeight();
    float rw = sw / referenceResolution.x, rh = sh / referenceResolution.y;
    if (screenMatchMode == "expand") return std::min(rw, rh);
    if (screenMatchMode == "shrink") return std::max(rw, rh);
    // Blending logarithms weighs doubling and halving alike: ratios 4 and 1 at 0.5 give 2, not the
    // 2.5 of a plain average.
    float lw = portable::log2(rw), lh = portable::log2(rh);
    return portable::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

// For 800 × 500 in "expand" on a 1600 × 500 screen with no strip, the scale is 1 and the canvas
// 1600 × 500.
Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {float(render::Screen::width()) / s, usableHeight() / s};
}

void Canvas::describe(scene::TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution, {1, 16384})
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, {0, 1})
        .field("sortOrder", &Canvas::sortOrder)
        .field("clearOfReservedTop", &Canvas::clearOfReservedTop)
        .field("screenMatchMode", &Canvas::screenMatchMode);
}

// An empty string means valid. The comparisons are negated so that NaN, which fails each of them,
// is rejected too.
std::string Canvas::validate() const {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        return "referenceResolution: expected positive sizes";
    if (!(matchWidthOrHeight >= 0 && matchWidthOrHeight <= 1))
        return "matchWidthOrHeight: expected a value from 0 to 1";
    if (screenMatchMode != "matchWidthOrHeight" && screenMatchMode != "expand" && screenMatchMode != "shrink")
        return "screenMatchMode: expected \"matchWidthOrHeight\", \"expand\" or \"shrink\", not \"" +
               screenMatchMode + "\"";
    return {};
}

}  // namespace platform::ui
