/*
 * Stores a picture as rows of four bytes per pixel, converting to and from float colours; the GPU
 * copy is not touched here.
 */
#include "platform/gui/texture.h"

#include <algorithm>

namespace platform::gui {

// The pixel buffer is sized from the clamped members, which are declared before it and so
// initialised first.
Texture::Texture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(size_t(width_) * size_t(height_) * 4, uint8_t(255)) {}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    // Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, which getPixel() reads back as
    // about 0.502.
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    p[0] = byte(c.r);
    p[1] = byte(c.g);
    p[2] = byte(c.b);
    p[3] = byte(c.a);
}

Color Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

}  // namespace platform::gui
