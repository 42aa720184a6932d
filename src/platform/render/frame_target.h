#pragma once
// The frame everything is drawn into. Where the frame fills the window it is the window's own
// back buffer, so presenting costs no copy; a letterboxed frame (a portrait window, screen.h)
// is drawn off-screen and copied into the middle of the window. Tests and screenshots read
// the last frame after it was presented when the frame keeps its frames. Needs a current GL
// context for every call.

#include <string>

#include "platform/render/pixel_image.h"

namespace platform::render {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Sets the size and where the frame lives: `inWindow` draws straight into the window's
    // back buffer (it must have a depth buffer), else into buffers of its own. "" or what the
    // driver refused.
    std::string resize(int width, int height, bool inWindow);
    // Makes this the target of the next draws.
    void bind() const;
    // Readies the window's back buffer for showing (size in pixels): an off-screen frame is
    // copied to its middle, black around it; a frame in the window is kept first when frames
    // are kept.
    void present(int windowWidth, int windowHeight);
    // The frame being drawn, or else the last one presented (kept frames only); top row
    // first, empty when there is none.
    PixelImage read() const;
    // Keeps a copy of every presented frame for read(). Reading the frame back stalls the
    // pipeline, so only tests and screenshot runs ask for it.
    void keepFrames(bool on) { keepFrames_ = on; }
    bool drawn() const { return drawn_; }
    void markDrawn() { drawn_ = pending_ = true; }

    int width() const { return width_; }
    int height() const { return height_; }
    bool inWindow() const { return inWindow_; }

private:
    void release();
    PixelImage readBound() const;
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;  // framebuffer_ 0: the window's
    int width_ = 0, height_ = 0;
    bool inWindow_ = false;
    bool drawn_ = false, pending_ = false;
    bool keepFrames_ = false;
    PixelImage kept_;
};

}  // namespace platform::render
