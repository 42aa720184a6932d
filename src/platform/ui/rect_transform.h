#pragma once
// The placement of a UI element inside its parent's rectangle.
//
// Anchors are fractions of the parent rect; with anchorMin == anchorMax the element has the
// fixed size `sizeDelta` and sits at `anchoredPosition` from the anchor point, measured to its
// pivot. Canvas units have their origin at the bottom left with y up; screen pixels have theirs
// at the top left with y down. Rotation and scale of UI objects are not used.

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::ui {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public scene::Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition;

    // The element's rect in canvas units (origin bottom left of the canvas, y up).
    Rect canvasRect() const;
    // The element's rect in screen pixels (origin top left, y down).
    Rect screenRect() const;
    // The size of the rect in canvas units.
    Vec2 size() const;
    // The canvas this element belongs to (nearest ancestor with one), or nullptr.
    Canvas* canvas() const;
    // Converts a screen point (pixels, top left origin) to this rect's local plane: canvas
    // units relative to the pivot, y up. False when the element is on no canvas.
    bool screenPointToLocal(Vec2 screen, Vec2& local) const;
    // The screen point at (fx, fy) fractions of the rect's size from its centre (y up).
    Vec2 screenPointAt(Vec2 fractionFromCentre) const;

    static void describe(scene::TypeBuilder<RectTransform>& t);
};

// The rect of any UI object in canvas units: its RectTransform's, or its parent's when it has
// none (a plain object stretches over its parent).
Rect canvasRectOf(const scene::Object& o);

}  // namespace platform::ui
