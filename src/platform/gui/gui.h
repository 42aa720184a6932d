#pragma once
// The immediate GUI: boxes that components draw from their gui() hook every frame, in GUI
// pixels (screen pixels, origin top left), on top of the 3D view and the UI canvases.
//
// Every box is also recorded for the current frame, with or without a window, so headless
// runs and tests can read what would be drawn.

#include <vector>

#include "platform/gui/style.h"
#include "platform/gui/texture.h"
#include "platform/math/math.h"

namespace platform::gui {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Called from gui() hooks. The box shows until the end of this frame.
void box(const Rect& rect, const Style& style);

// The screen size in GUI pixels.
int screenWidth();
int screenHeight();

struct RecordedBox {
    Rect rect;
    Color color;              // the background's top left pixel; transparent when none
    const Texture* texture;   // may be null
};

// The boxes drawn so far in the current frame, in call order.
const std::vector<RecordedBox>& recordedBoxes();
// Forgets the recorded boxes. The GUI module calls it at the start of
// every frame, so boxes never outlive the frame, nor the engine, that drew them.
void clearRecordedBoxes();

}  // namespace platform::gui
