#pragma once
// The render module's side of overlayFrame(): it opens the frame for overlays after the 3D
// view and closes it when the frame is presented; the painters count their draw calls here.

#include "platform/render/draw2d.h"

namespace platform::render::detail {

struct OverlayState {
    OverlayFrame frame;
    int drawCalls = 0;  // made by quad painters since the frame opened
};
OverlayState& overlayState();

}  // namespace platform::render::detail
