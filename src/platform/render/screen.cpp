/*
 * Keeps one process-wide record of the screen size and the latest resolution request, beside pure
 * rules that shape the window and the drawn area. A request waits behind a pending flag until it
 * is taken, and a newer one replaces it. Nothing here locks, so callers must not race.
 */
#include "platform/render/screen.h"

namespace platform::render {
namespace {
struct State {
    int width = 1280, height = 720;
    Resolution request;
    bool pending = false;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }

void Screen::setSize(int width, int height) {
    if (width > 0 && height > 0) {
        state().width = width;
        state().height = height;
    }
}

void Screen::requestResolution(int width, int height, bool fullscreen) {
    state().request = {width, height, fullscreen};
    state().pending = true;
}

bool Screen::takePendingResolution(Resolution& out) {
    if (!state().pending) return false;
    // Only the flag is cleared below, so lastRequest still answers with this request afterwards.
    out = state().request;
    state().pending = false;
    return true;
}

Resolution Screen::lastRequest() { return state().request; }

Resolution Screen::windowFor(Resolution request, Resolution window, bool desktop) {
    if (!desktop) return {window.width, window.height, true};
    if (request.fullscreen || window.fullscreen) return window;
    return {request.width, request.height, false};
}

Screen::Area Screen::letterbox(int drawableWidth, int drawableHeight) {
    if (drawableWidth <= 0 || drawableHeight <= 0) return {};
    if (float(drawableWidth) >= kNarrowestAspect * float(drawableHeight))
        return {0, 0, drawableWidth, drawableHeight};
    // Rounded to the nearest pixel: a 600 × 1000 drawable gets 450 rows, starting at (1000 - 450)
    // / 2 = 275.
    int height = int(float(drawableWidth) / kNarrowestAspect + 0.5f);
    return {0, (drawableHeight - height) / 2, drawableWidth, height};
}

}  // namespace platform::render
