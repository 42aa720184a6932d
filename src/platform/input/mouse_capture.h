#pragma once
// Mouse capture: while captured the cursor is hidden and held in the window, and mouse motion
// turns the view; while free the mouse points and clicks at the UI.

namespace platform::input {

// The player code captures the mouse while playing and frees it in menus. Without a window
// the wish is kept, and the input module applies it when it starts with one.
void setMouseCaptured(bool captured);
bool mouseCaptured();

}  // namespace platform::input
