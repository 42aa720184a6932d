#pragma once
// The screen (the window's drawable area, or the headless stand-in) in pixels.

namespace platform::render {

struct Resolution {
    int width = 0, height = 0;
    bool fullscreen = false;
};

class Screen {
public:
    static int width();
    static int height();
    // The renderer calls this when the window's drawable size changes; headless runs keep the
    // size from the settings' window size.
    static void setSize(int width, int height);
    // The game's request for a resolution. On desktop the window honours it as its size; the
    // request is kept (pendingResolution) until the renderer takes it.
    static void requestResolution(int width, int height, bool fullscreen);
    static bool takePendingResolution(Resolution& out);
    static Resolution lastRequest();
};

}  // namespace platform::render
