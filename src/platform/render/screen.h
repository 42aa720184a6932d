#pragma once
// The screen (the part of the window's drawable area the game draws in, or the headless
// stand-in) in pixels.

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

    // The game is landscape: a drawable narrower than kNarrowestAspect (a portrait window)
    // gets a band of that shape across its middle, black above and below; any other drawable
    // is used whole. Phones are held to landscape by the window, so this meets desktop
    // windows (and split screens) only.
    static constexpr float kNarrowestAspect = 4.0f / 3.0f;
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;  // pixels, from the top left of the drawable
    };
    static Area letterbox(int drawableWidth, int drawableHeight);
};

}  // namespace platform::render
