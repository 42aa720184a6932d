/*
 * Holds one frame in either of two places: framebuffer 0, which is the window's back buffer, or a
 * framebuffer with its own colour and depth renderbuffers. resize() picks the place and comes
 * first; a frame then goes through bind(), the drawing, markDrawn() and present(). drawn_ tells
 * that there has been a frame since the last change of size or place, pending_ that an in-window
 * one is not yet presented, and read() uses both to choose between the live buffer and the kept
 * copy.
 */
#include "platform/render/frame_target.h"

#include <epoxy/gl.h>

#include <cstring>

#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/gl_program.h"

namespace platform::render {

FrameTarget::~FrameTarget() {
    // GL calls need a current context, so without one the buffer names are left alone.
    if (detail::contextCurrent()) release();
}

void FrameTarget::release() {
    if (framebuffer_) detail::counted::deleteFramebuffers(1, &framebuffer_);
    if (color_) detail::counted::deleteRenderbuffers(1, &color_);
    if (depth_) detail::counted::deleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
}

std::string FrameTarget::resize(int width, int height, bool inWindow) {
    // The last condition matters after a refused size: the size is remembered but framebuffer_ is
    // 0, so asking again tries again instead of reporting success.
    if (width == width_ && height == height_ && inWindow == inWindow_ && (framebuffer_ || inWindow)) return {};
    release();
    width_ = width;
    height_ = height;
    inWindow_ = inWindow;
    // The old contents went with the old buffers, so read() gives an empty image until
    // markDrawn().
    drawn_ = pending_ = false;
    kept_ = {};
    if (inWindow) return {};
    detail::counted::genRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    detail::counted::genRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    detail::counted::genFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return "the off-screen frame of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is not usable (status " + std::to_string(status) + ")";
    }
    return {};
}

void FrameTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::present(int windowWidth, int windowHeight) {
    if (inWindow_) {
        // read() has to run before pending_ is cleared, or it would return the old kept_ instead
        // of the back buffer. Presenting again without a new draw leaves kept_ as it was.
        if (pending_) kept_ = keepFrames_ ? read() : PixelImage{};
        pending_ = false;
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; the bars split as Screen::letterbox splits them.
    const int x = (windowWidth - width_) / 2;
    // An odd spare row goes below the frame: with a window 725 high and a frame of 720, y is 725 -
    // 720 - 2 = 3, leaving two black rows above.
    const int y = windowHeight - height_ - (windowHeight - height_) / 2;
    if (x > 0 || y > 0) {
        glViewport(0, 0, windowWidth, windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

PixelImage FrameTarget::read() const {
    if (!drawn_) return {};
    // The window's back buffer holds nothing defined once it was shown.
    if (inWindow_ && !pending_) return kept_;
    if (!inWindow_ && !framebuffer_) return {};
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return readBound();
}

PixelImage FrameTarget::readBound() const {
    PixelImage image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(size_t(width_) * size_t(height_) * 4);
    // Rows are packed without padding, as the width × height × 4 buffer expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows start at the bottom.
    size_t row = size_t(width_) * 4;
    std::vector<uint8_t> swap(row);
    // Swaps rows in pairs from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and
    // row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* top = &image.rgba[size_t(y) * row];
        uint8_t* bottom = &image.rgba[size_t(height_ - 1 - y) * row];
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

}  // namespace platform::render
