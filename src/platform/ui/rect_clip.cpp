/*
 * Works out how much of an element shows, by intersecting its screen rect with the viewport of
 * each enabled clip on it and its ancestors.
 */
#include "platform/ui/rect_clip.h"

#include <algorithm>

#include "platform/scene/object.h"

namespace platform::ui {

namespace {
// Large but finite: with infinity, x + width would be NaN.
constexpr float kUnclipped = 1e9f;
const Rect kEverywhere{-kUnclipped, -kUnclipped, 2 * kUnclipped, 2 * kUnclipped};
}  // namespace

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Spans 0..10 and 20..30 give 10 - 20 = -10, which becomes width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Written as a negation so that a NaN size counts as empty too.
bool isEmpty(const Rect& r) { return !(r.width > 0 && r.height > 0); }

Rect RectClip::screenRect() const {
    auto* rect = viewport ? viewport->getComponent<RectTransform>() : nullptr;
    return rect ? rect->screenRect() : kEverywhere;
}

Rect clipOf(const scene::Object& o) {
    Rect clip = kEverywhere;
    for (const scene::Object* p = &o; p; p = p->parent())
        if (auto* c = p->getComponent<RectClip>(); c && c->enabled()) clip = intersect(clip, c->screenRect());
    return clip;
}

Rect visibleRect(const scene::Object& o) {
    auto* rect = o.getComponent<RectTransform>();
    return rect ? intersect(rect->screenRect(), clipOf(o)) : Rect{};
}

void RectClip::describe(scene::TypeBuilder<RectClip>& t) { t.field("viewport", &RectClip::viewport); }

}  // namespace platform::ui
