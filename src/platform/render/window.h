#pragma once
// The game window and its GL context (OpenGL 3.3 core on desktop, OpenGL ES 3.0 where that is
// all there is). One window at a time; the program opens it before the engine starts and
// closes it after the engine is gone.

#include <memory>
#include <string>

#include "platform/math/math.h"
#include "platform/render/frame_target.h"
#include "platform/render/screen.h"

#include "platform/core/settings.h"

namespace platform::render {

class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The open window, or nullptr (headless runs, or before openWindow).
    static Window* current();

    // The size in pixels of the frame the game draws (the screen): the whole drawable, or the
    // landscape band of a portrait window (Screen::letterbox).
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    // The drawable size in pixels, and the frame's place in it.
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    Screen::Area frameArea() const { return area_; }
    // Window point (the units of its mouse events) to frame pixels, and a touch position
    // (fractions of the window) to frame pixels.
    Vec2 pointToPixels(Vec2 point) const;
    Vec2 fractionToPixels(Vec2 fraction) const;
    float pixelsPerPoint() const;

    // The GL_VERSION text of the context ("4.5 (Core Profile) Mesa …", "OpenGL ES 3.2 …").
    const std::string& glVersion() const { return glVersion_; }

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    // Asks for this drawable size; the window manager may give another (read pixelWidth).
    void resize(int width, int height);
    void setVsync(bool on);

    // Re-reads the drawable size; true when it changed. The event pump calls this every frame.
    bool refreshSize();
    // Window events, recorded by the event pump.
    void focusChanged(bool focused);
    void closeRequested() { quitRequested_ = true; }
    // F12: the render module saves the frame beside the log before presenting it.
    void requestScreenshot() { screenshotRequested_ = true; }
    // Called at the start of each frame's event pass: forgets last frame's focus change and
    // screenshot request.
    void beginEvents() { focusLostThisFrame_ = screenshotRequested_ = false; }

    bool focused() const { return focused_; }
    bool focusLostThisFrame() const { return focusLostThisFrame_; }
    bool quitRequested() const { return quitRequested_; }
    bool screenshotRequested() const { return screenshotRequested_; }

    // The frame the renderer draws into and presents from.
    FrameTarget& frame() { return *frame_; }
    // Shows the frame in the window.
    void present();

private:
    friend std::string openWindow(const core::EngineSettings& settings);
    Window() = default;
    struct Native;
    std::unique_ptr<Native> native_;
    std::unique_ptr<FrameTarget> frame_ = std::make_unique<FrameTarget>();
    std::string glVersion_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    Screen::Area area_;
    bool fullscreen_ = false;
    bool windowHasDepth_ = false;  // else every frame is drawn off-screen
    int firstDrawableWidth_ = 0, firstDrawableHeight_ = 0;
    bool focused_ = true;
    bool focusLostThisFrame_ = false;
    bool quitRequested_ = false;
    bool screenshotRequested_ = false;
};

// Opens the window titled "Velmor" with the settings' size, fullscreen and vsync. Returns ""
// on success, else one line saying why there is no window (no display, no usable GL); the
// program then points the player at --headless.
std::string openWindow(const core::EngineSettings& settings);
// Closes the window and its GL context; safe to call when none is open.
void closeWindow();

// Read by game code through the engine's player logic: true while the window has the input
// focus (always true headless).
bool windowFocused();
// True during the frame in which the window lost the focus (the player code pauses on it).
bool focusLostThisFrame();
// True once the player closed the window.
bool quitRequested();

// Saves the last drawn frame as a PNG. The program calls it at exit for --screenshot FILE;
// F12 calls it with screenshot-<n>.png beside the log file. Returns false, with an error line
// in the log naming the file and the reason, when there is no frame or the file cannot be
// written.
bool saveScreenshot(const std::string& path);
// The last drawn frame (top row first), or an empty picture without a window.
PixelImage lastFrame();

}  // namespace platform::render
