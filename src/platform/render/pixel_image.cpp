/*
 * Reads single pixels of a picture and moves whole pictures to and from files through stb. Both
 * file functions report failure through `error` and leave it untouched on success, so judge by the
 * returned bool or by empty().
 */
#include "platform/render/pixel_image.h"

// The one place the stb implementations are compiled; their code is not ours to warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform::render {

Color PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::black();
    // Four bytes per pixel, row after row: in a picture 10 wide, (3, 2) starts at byte (2 × 10 +
    // 3) × 4 = 92.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool PixelImage::savePng(const std::string& path, std::string& error) const {
    if (empty()) {
        error = path + ": no frame has been drawn yet";
        return false;
    }
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    // A failure here does not throw or return; the write below then fails and reports it.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = path + ": cannot write the PNG file (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

PixelImage PixelImage::loadFile(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB files to RGBA, whatever `channels` says
    // the file held.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = path + ": cannot read the picture (" + stbi_failure_reason() + ")";
        return {};
    }
    PixelImage image;
    image.width = w;
    image.height = h;
    // The pixels are copied because stb owns its buffer, which is freed next.
    image.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace platform::render
