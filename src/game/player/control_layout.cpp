/*
 * Moves, sizes and fades the listed HUD objects according to the input settings. start() records
 * how each object was laid out, and apply() works from that record, not from the current values,
 * so repeated changes do not add up. frame() compares the settings in force with the layout last
 * applied and reapplies it on a difference.
 */
#include "game/player/control_layout.h"

#include "platform/core/settings.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::ui::Image;
using platform::ui::RectTransform;

namespace {

ControlLayout::Layout layoutInForce() {
    const platform::core::LiveSettings* live = platform::core::liveSettings();
    // Without live settings the defaults apply: right-handed, size 1, opacity 1, which is the
    // scene's own layout.
    if (!live || !live->engine) return {};
    const auto& input = live->engine->input;
    return {input.leftHanded, float(input.controlSize), float(input.controlOpacity)};
}

}  // namespace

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

void ControlLayout::start() {
    // Cleared so that a second start() does not list an object twice.
    placements_.clear();
    for (auto& control : controls) {
        if (!control) continue;
        remember(*control, true, true);
        // A child is placed relative to its control and moves along with it, so it is sized and
        // faded but not moved. Grandchildren are not recorded.
        for (size_t i = 0; i < control->childCount(); ++i) remember(*control->child(i), false, true);
    }
    for (auto& readOut : mirrored)
        if (readOut) remember(*readOut, true, false);
    // The defaults describe the scene as laid out, so the frame() below moves something only if
    // the settings differ from them.
    applied_ = {};
    frame();
}

void ControlLayout::frame() {
    const Layout wanted = layoutInForce();
    if (!(wanted == applied_)) apply(wanted);
    // The weapon recolours the zoom button; the fade holds all the same.
    if (applied_.opacity < 1) fade();
}

void ControlLayout::fade() {
    for (const Placement& p : placements_)
        if (auto* image = p.scaled && p.object ? p.object->getComponent<Image>() : nullptr)
            image->color.a = p.alpha * applied_.opacity;
}

void ControlLayout::apply(const Layout& layout) {
    for (const Placement& p : placements_) {
        platform::scene::Object* o = p.object.get();
        if (!o) continue;
        if (auto* rect = o->getComponent<RectTransform>()) {
            const float scale = p.scaled ? layout.size : 1.0f;
            rect->sizeDelta = p.size * scale;
            if (p.placed) {
                rect->anchoredPosition = p.position * scale;
                rect->anchorMin = p.anchorMin;
                rect->anchorMax = p.anchorMax;
                rect->pivot = p.pivot;
                if (layout.leftHanded) {
                    // Mirroring swaps the two ends, so the minimum stays the smaller: anchors from
                    // 0.8 to 1 become 0 to 0.2.
                    rect->anchorMin.x = 1 - p.anchorMax.x;
                    rect->anchorMax.x = 1 - p.anchorMin.x;
                    rect->pivot.x = 1 - p.pivot.x;
                    rect->anchoredPosition.x = -rect->anchoredPosition.x;
                }
            }
        }
    }
    // Set before fade(), which reads its opacity. That call also restores the full alpha when the
    // opacity returns to 1, where frame() no longer fades.
    applied_ = layout;
    fade();
}

void ControlLayout::describe(platform::scene::TypeBuilder<ControlLayout>& t) {
    t.field("controls", &ControlLayout::controls).field("mirrored", &ControlLayout::mirrored);
}

}  // namespace game
