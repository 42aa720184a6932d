#pragma once
// A small RGBA picture that game code paints pixel by pixel for GUI boxes (a 1 × 1 texture
// is a solid colour). setPixel changes the copy in memory; apply() makes the changes the ones
// drawn from the next box on.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/draw2d.h"

namespace platform::gui {

class Texture {
public:
    // Sizes below 1 are taken as 1. Starts opaque white.
    explicit Texture(int width = 1, int height = 1);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // (0, 0) is the top left pixel; points outside the picture are ignored.
    void setPixel(int x, int y, Color color);
    // The pixel as last set; transparent black outside the picture.
    Color getPixel(int x, int y) const;
    void apply() { ++appliedVersion_; }

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    uint64_t appliedVersion() const { return appliedVersion_; }

private:
    friend class GuiRenderer;
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t appliedVersion_ = 1;
    // The GPU copy, kept by the GUI renderer.
    mutable render::GpuTexture gpu_;
    mutable uint64_t uploadedVersion_ = 0;
};

}  // namespace platform::gui
