/*
 * Computes where UI elements lie, first in canvas units and then in screen pixels. canvasRectOf()
 * climbs to the nearest canvas and applies each level's anchors on the way back down; the screen
 * conversions scale that result and flip y. Nothing is cached, so each call sees the current
 * fields.
 */
#include "platform/ui/rect_transform.h"

#include "platform/render/screen.h"
#include "platform/scene/object.h"
#include "platform/ui/canvas.h"

namespace platform::ui {

// In an 800 wide parent, centred anchors, pivot 0.5 and sizeDelta 100 give x = 400 - 50 = 350.
// Anchors 0 and 1 with sizeDelta -20 stretch instead: width 780, x = 10.
static Rect rectInParent(const RectTransform& rt, const Rect& parent) {
    Vec2 amin{parent.x + parent.width * rt.anchorMin.x, parent.y + parent.height * rt.anchorMin.y};
    Vec2 amax{parent.x + parent.width * rt.anchorMax.x, parent.y + parent.height * rt.anchorMax.y};
    Vec2 size{amax.x - amin.x + rt.sizeDelta.x, amax.y - amin.y + rt.sizeDelta.y};
    Vec2 pivotPos{amin.x + (amax.x - amin.x) * rt.pivot.x + rt.anchoredPosition.x,
                  amin.y + (amax.y - amin.y) * rt.pivot.y + rt.anchoredPosition.y};
    return {pivotPos.x - size.x * rt.pivot.x, pivotPos.y - size.y * rt.pivot.y, size.x, size.y};
}

Rect canvasRectOf(const scene::Object& o) {
    if (auto* c = o.getComponent<Canvas>()) {
        Vec2 s = c->size();
        return {0, 0, s.x, s.y};
    }
    // With no canvas above, the topmost object is placed in an all-zero parent rect.
    Rect parent = o.parent() ? canvasRectOf(*o.parent()) : Rect{};
    if (auto* rt = o.getComponent<RectTransform>()) return rectInParent(*rt, parent);
    return parent;
}

Rect RectTransform::canvasRect() const { return canvasRectOf(object()); }

Vec2 RectTransform::size() const {
    Rect r = canvasRect();
    return {r.width, r.height};
}

Canvas* RectTransform::canvas() const {
    for (scene::Object* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

Rect RectTransform::screenRect() const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    Rect r = canvasRect();
    float sh = float(render::Screen::height());
    // The top edge in canvas units becomes y on screen: height 1080, scale 2, y 100 and height 50
    // give 1080 - 150 * 2 = 780.
    return {r.x * s, sh - (r.y + r.height) * s, r.width * s, r.height * s};
}

bool RectTransform::screenPointToLocal(Vec2 screen, Vec2& local) const {
    Canvas* c = canvas();
    if (!c) return false;
    float s = c->scaleFactor();
    // Rules out a zero, negative or NaN scale before the division below.
    if (!(s > 0)) return false;
    Vec2 canvasPoint{screen.x / s, (float(render::Screen::height()) - screen.y) / s};
    Rect r = canvasRect();
    Vec2 pivotPos{r.x + r.width * pivot.x, r.y + r.height * pivot.y};
    local = canvasPoint - pivotPos;
    return true;
}

Vec2 RectTransform::screenPointAt(Vec2 f) const {
    Rect r = screenRect();
    Vec2 c = r.center();
    // y is subtracted because f points up and the screen runs down: (0.5, 0.5) is the top right
    // corner.
    return {c.x + f.x * r.width, c.y - f.y * r.height};
}

void RectTransform::describe(scene::TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
}

}  // namespace platform::ui
