#pragma once
// The off-screen frame everything is drawn into before it is copied to the window. Keeping the
// finished frame there lets screenshots and tests read the last frame at any time, also after
// it was presented. Needs a current GL context for every call.

#include <string>

#include "platform/render/pixel_image.h"

namespace platform::render {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size changed; "" or what the driver refused.
    std::string resize(int width, int height);
    // Makes this the target of the next draws.
    void bind() const;
    // Copies the frame to the middle of the window's back buffer (size in pixels), black
    // around it when the frame is smaller (a letterboxed window, screen.h).
    void present(int windowWidth, int windowHeight) const;
    // The last drawn frame, top row first; empty when nothing was drawn yet.
    PixelImage read() const;
    bool drawn() const { return drawn_; }
    void markDrawn() { drawn_ = true; }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool drawn_ = false;
};

}  // namespace platform::render
