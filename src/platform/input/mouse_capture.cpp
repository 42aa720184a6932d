/*
 * Remembers whether the mouse should be captured and passes that wish to SDL whenever its video
 * system is running.
 */
#include "platform/input/mouse_capture.h"

#include <SDL.h>

namespace platform::input {
namespace {
bool& capturedFlag() {
    static bool captured = false;
    return captured;
}
}  // namespace

void setMouseCaptured(bool captured) {
    capturedFlag() = captured;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE);
}

bool mouseCaptured() { return capturedFlag(); }

}  // namespace platform::input
