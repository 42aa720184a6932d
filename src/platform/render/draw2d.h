#pragma once
// Drawing over the 3D view, for the UI and the GUI: screen-space quads in texture batches
// (QuadList), the pictures they are textured with, and the frame they go on. Needs the
// window's GL context; without a window nothing here draws.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/quad_list.h"

namespace platform::render {

// The frame being drawn: set by the render module once the 3D view is in it, until the frame
// is presented. 0 × 0 (false) headless, without a window, or when the renderer did not start.
struct OverlayFrame {
    int width = 0, height = 0;
    explicit operator bool() const { return width > 0 && height > 0; }
};
OverlayFrame overlayFrame();

// True while a window's GL context is there to build painters and textures with.
bool drawingAvailable();

// An RGBA picture on the GPU. Freed with its owner while the context lives (a closed window
// took it with it).
class GpuTexture {
public:
    GpuTexture() = default;
    ~GpuTexture();
    GpuTexture(GpuTexture&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    GpuTexture& operator=(GpuTexture&& other) noexcept;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // Creates or refills it from width × height RGBA8 pixels, top row first; `smooth` filters
    // linearly, else nearest. Clamped at the edges.
    void upload(int width, int height, const void* rgba, bool smooth);
    bool empty() const { return id_ == 0; }

private:
    friend class QuadPainter;
    unsigned id_ = 0;
};

// Draws a QuadList over the whole frame with alpha blending, one draw call per batch.
class QuadPainter {
public:
    QuadPainter();
    ~QuadPainter();
    QuadPainter(const QuadPainter&) = delete;
    QuadPainter& operator=(const QuadPainter&) = delete;

    // "" or the shader error.
    std::string init();
    // `textureOf` maps each batch's texture key to its picture (null or empty: the batch is
    // skipped); it is asked for every batch before drawing starts, so it may upload.
    // Returns the number of draw calls made.
    using TextureLookup = std::function<const GpuTexture*(const void*)>;
    int draw(const QuadList& quads, int frameWidth, int frameHeight, const TextureLookup& textureOf);

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

}  // namespace platform::render
