#pragma once
// An RGBA8 picture with its first row at the top: a read-back frame or a decoded PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace platform::render {

struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width × height × 4 bytes, rows top to bottom

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) from the top left; black outside the picture.
    Color pixel(int x, int y) const;

    // Writes a PNG; false with `error` naming the file and the reason.
    bool savePng(const std::string& path, std::string& error) const;
    // Reads a PNG (or any format stb reads); an empty picture with `error` on failure.
    static PixelImage loadFile(const std::string& path, std::string& error);
};

}  // namespace platform::render
