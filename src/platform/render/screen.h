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
    // The game's request for a resolution, kept until the renderer takes it and hands it to
    // windowFor.
    static void requestResolution(int width, int height, bool fullscreen);
    static bool takePendingResolution(Resolution& out);
    static Resolution lastRequest();

    // What the window becomes when the game asks for `request` while it stands at `window`
    // (its drawable size and fullscreen state). On a desktop the player's window settings
    // win: a full-screen request leaves the window as it is (the scene fixes its camera's
    // aspect inside it), and a windowed one sizes a window that is not full screen. A phone's
    // window is the whole display, which the request takes as it is.
    static Resolution windowFor(Resolution request, Resolution window, bool desktop);
    static constexpr bool kDesktop =
#if defined(__ANDROID__)
        false;
#else
        true;
#endif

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
