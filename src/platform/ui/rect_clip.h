#pragma once
// Clips an element and everything under it to another element's rect, for drawing and for
// pointers: the rows of a scrolling list show, and take touches, only inside the list's
// viewport, though the rows need not be the viewport's children. Clips nest: an element
// under several shows only where all of them overlap.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class RectClip : public scene::Component {
public:
    scene::ObjectRef viewport;  // an element with a RectTransform

    // The viewport's screen rect, or nothing clipped when the viewport is gone.
    Rect screenRect() const;

    static void describe(scene::TypeBuilder<RectClip>& t);
};

// The overlap of two rects; width and height are 0 when they do not meet.
Rect intersect(const Rect& a, const Rect& b);
bool isEmpty(const Rect& r);
// The screen area that the clips on `o` and its ancestors leave it: the whole screen (and
// more) when none apply.
Rect clipOf(const scene::Object& o);
// The part of `o`'s own screen rect that shows; empty when it is clipped away entirely.
Rect visibleRect(const scene::Object& o);

}  // namespace platform::ui
