/*
 * Lays out the on-screen controls from remembered placements rather than from their current state,
 * so repeated layouts do not add up. start() records the placements, then frame() compares the
 * settings and the canvas size with those last applied and calls apply() when either differs.
 * apply() alternates place() and fits(), stepping the size down until the controls fit or the
 * smallest fit is reached, then fades the images. The outcome is also kept in a static flag, which
 * other screens can read without holding the component.
 */
#include "game/player/control_layout.h"

#include <algorithm>

#include "platform/core/settings.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::Vec2;
using platform::ui::Image;
using platform::ui::Rect;
using platform::ui::RectTransform;

namespace {

// How far below the asked size the fit may go, and by how much at a time (the settings
// slider's step).
constexpr float kSmallestFit = 0.25f;
// A size of 1.2 is followed by 1.15, then 1.1; the last step is cut off at kSmallestFit.
constexpr float kFitStep = 0.05f;

// One flag for the whole program, not one per component: the latest layout overwrites it and
// removed() clears it.
bool& sizeReduced() {
    static bool reduced = false;
    return reduced;
}

// Shared edges are no overlap; a hair of slack keeps rounding from calling them one.
bool overlap(const Rect& a, const Rect& b) {
    // With a spanning 0 to 100 and b starting at 100, 100.01 < 100 is false, so the two do not
    // overlap.
    constexpr float e = 0.01f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height &&
           b.y + e < a.y + a.height;
}

bool inside(const Rect& r, Vec2 area) {
    constexpr float e = 0.01f;
    return r.x >= -e && r.y >= -e && r.x + r.width <= area.x + e && r.y + r.height <= area.y + e;
}

// Without live settings the defaults apply: right-handed, size 1, opacity 1.
ControlLayout::Layout layoutInForce() {
    const platform::core::LiveSettings* live = platform::core::liveSettings();
    if (!live || !live->engine) return {};
    const auto& input = live->engine->input;
    return {input.leftHanded, float(input.controlSize), float(input.controlOpacity)};
}

}  // namespace

// Must read the object before place() or fade() touches it, or altered values would be taken for
// the laid-out ones. Without an Image the alpha stays 1.
void ControlLayout::remember(platform::scene::Object& object, bool placed, bool scaled) {
    Placement p;
    p.object.reset(&object);
    p.placed = placed;
    p.scaled = scaled;
    if (auto* rect = object.getComponent<RectTransform>()) {
        p.anchorMin = rect->anchorMin;
        p.anchorMax = rect->anchorMax;
        p.pivot = rect->pivot;
        p.position = rect->anchoredPosition;
        p.size = rect->sizeDelta;
    }
    if (auto* image = object.getComponent<Image>()) p.alpha = image->color.a;
    placements_.push_back(p);
}

// Direct children are scaled but not placed, so they follow their control and keep their own
// offset; deeper descendants are not recorded. Empty references are skipped.
void ControlLayout::start() {
    placements_.clear();
    for (auto& control : controls) {
        if (!control) continue;
        remember(*control, true, true);
        for (size_t i = 0; i < control->childCount(); ++i) remember(*control->child(i), false, true);
    }
    for (auto& readOut : mirrored)
        if (readOut) remember(*readOut, true, false);
    applied_ = {};
    frame();
}

bool ControlLayout::lastSizeReduced() {
    return sizeReduced();
}

Vec2 ControlLayout::canvasSize() const {
    Rect r = platform::ui::canvasRectOf(object());
    return {r.width, r.height};
}

// Checked every frame, so neither the settings nor a resize has to notify this component.
void ControlLayout::frame() {
    const Layout wanted = layoutInForce();
    if (!(wanted == applied_) || !(canvasSize() == appliedFor_)) apply(wanted);
    // The weapon recolours the zoom button; the fade holds all the same.
    if (applied_.opacity < 1) fade();
}

// Off a level there is no HUD to hold the controls, and nothing to report.
void ControlLayout::removed() {
    sizeReduced() = false;
}

// Multiplies the remembered alpha, not the current one, so repeating it does not darken further:
// 0.8 at opacity 0.5 stays 0.4. Read-outs keep their own alpha.
void ControlLayout::fade() {
    for (const Placement& p : placements_)
        if (auto* image = p.scaled && p.object ? p.object->getComponent<Image>() : nullptr)
            image->color.a = p.alpha * applied_.opacity;
}

void ControlLayout::apply(const Layout& layout) {
    float size = layout.size;
    place(layout, size);
    while (size > kSmallestFit && !fits())
        place(layout, size = std::max(kSmallestFit, size - kFitStep));
    sizeInUse_ = size;
    sizeReduced() = size < layout.size;
    // Keeps the asked layout, not the reduced size: frame() compares it with the settings, and a
    // reduced value would differ each time and force a new layout every frame. fade() reads it
    // too, so it is set first.
    applied_ = layout;
    appliedFor_ = canvasSize();
    fade();
}

void ControlLayout::place(const Layout& layout, float size) {
    for (const Placement& p : placements_) {
        platform::scene::Object* o = p.object.get();
        if (!o) continue;
        auto* rect = o->getComponent<RectTransform>();
        if (!rect) continue;
        const float scale = p.scaled ? size : 1.0f;
        rect->sizeDelta = p.size * scale;
        if (!p.placed) continue;
        // Larger than laid out, a control moves out from the corner with its size; smaller, it
        // keeps its centre, so it cannot come to lie over a neighbour or a read-out.
        rect->anchoredPosition = p.position * std::max(scale, 1.0f);
        // Moves the pivot point so that the centre stays put. With pivot x 1, width 100 and scale
        // 0.8, shrunk.x is 20 and the position moves by -10: the right edge comes in by 10, the
        // left by 10.
        if (scale < 1) {
            const Vec2 shrunk = p.size - rect->sizeDelta;
            rect->anchoredPosition.x += (0.5f - p.pivot.x) * shrunk.x;
            rect->anchoredPosition.y += (0.5f - p.pivot.y) * shrunk.y;
        }
        rect->anchorMin = p.anchorMin;
        rect->anchorMax = p.anchorMax;
        rect->pivot = p.pivot;
        // The minimum and maximum anchors trade places so that they stay in order: 0.8 to 1
        // becomes 0 to 0.2. The position is negated last, so the centring shift above is mirrored
        // with it.
        if (layout.leftHanded) {
            rect->anchorMin.x = 1 - p.anchorMax.x;
            rect->anchorMax.x = 1 - p.anchorMin.x;
            rect->pivot.x = 1 - p.pivot.x;
            rect->anchoredPosition.x = -rect->anchoredPosition.x;
        }
    }
}

// Each control is tested against the keepClear rectangles and the controls before it, so every
// pair of controls is compared once. Overlaps among the keepClear elements themselves do not
// count.
bool ControlLayout::fits() const {
    const Vec2 area = canvasSize();
    std::vector<Rect> taken;
    for (const auto& keep : keepClear)
        if (keep) taken.push_back(platform::ui::canvasRectOf(*keep));
    for (const auto& control : controls) {
        if (!control) continue;
        const Rect r = platform::ui::canvasRectOf(*control);
        if (!inside(r, area)) return false;
        for (const Rect& other : taken)
            if (overlap(r, other)) return false;
        taken.push_back(r);
    }
    return true;
}

// Hidden elements are left out, so they block nothing. An element listed in two of the lists
// appears twice.
std::vector<Rect> ControlLayout::screenRects() const {
    std::vector<Rect> out;
    for (const auto* list : {&controls, &mirrored, &keepClear})
        for (const auto& element : *list) {
            auto* rect = element ? element->getComponent<platform::ui::RectTransform>() : nullptr;
            if (rect && element->activeInHierarchy()) out.push_back(rect->screenRect());
        }
    return out;
}

void ControlLayout::describe(platform::scene::TypeBuilder<ControlLayout>& t) {
    t.field("controls", &ControlLayout::controls)
        .field("mirrored", &ControlLayout::mirrored)
        .field("keepClear", &ControlLayout::keepClear);
}

}  // namespace game
