/*
 * Turns characters into white glyph bitmaps in one square atlas through FreeType, and hands back
 * where each lies and how to place it. A request is looked up in the glyph cache first; on a miss
 * the size is selected, the glyph rendered and room taken on the current shelf. When the atlas is
 * full it is wiped together with the cache, so texture coordinates handed out earlier go stale and
 * the version moves on. A font that failed to open still has its white patch and estimated
 * metrics.
 */
#include "platform/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/text_file.h"

namespace platform::ui {

struct Font::Native {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<unsigned char> file;  // FreeType reads the face from here while it lives
};

namespace {
constexpr int kWhitePatch = 4;  // pixels square, at the atlas's top left
constexpr int kPadding = 1;

// Size in the upper 32 bits, character in the lower: 'A' (65) at size 14 gives 14 * 2^32 + 65, so
// no two pairs share a key.
uint64_t glyphKey(char32_t cp, int size) {
    return uint64_t(uint32_t(size)) << 32 | uint64_t(cp);
}
}  // namespace

Font::Font(const std::string& path) : native_(std::make_unique<Native>()) {
    // The pixels must exist before resetAtlas() paints the patch, and both steps come before
    // open() so that plain rectangles can still be drawn when the font fails.
    atlas_.assign(size_t(kAtlasSize) * kAtlasSize * 4, 0);
    resetAtlas();
    error_ = open(path);
    if (!error_.empty()) log::error(error_);
}

std::string Font::open(const std::string& path) {
    try {
        native_->file = core::readFileBytes(path, "font", core::kContentFileMaxBytes);
    } catch (const core::TextFileError& e) {
        return e.what();
    }
    if (FT_Init_FreeType(&native_->library) != 0) return path + ": FreeType could not start";
    if (FT_New_Memory_Face(native_->library, native_->file.data(), FT_Long(native_->file.size()), 0,
                           &native_->face) != 0) {
        native_->face = nullptr;
        return path + ": not a font FreeType can read";
    }
    return "";
}

Font::~Font() {
    // The face belongs to the library and reads from the file bytes, so it goes first, then the
    // library; the bytes are freed with native_ after this body.
    if (native_->face) FT_Done_Face(native_->face);
    if (native_->library) FT_Done_FreeType(native_->library);
}

Font& Font::shared() {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> byContent;
    const std::string content = core::contentDir();
    std::lock_guard<std::mutex> lock(guard);
    auto& font = byContent[content];
    if (!font) font = std::make_unique<Font>(content + "/" + kContentFile);
    return *font;
}

Vec2 Font::whiteUv() const {
    // The middle of the patch, 2 / 1024 or about 0.00195, lies two pixels from its edges, so
    // filtering picks up no neighbour.
    float c = (kWhitePatch * 0.5f) / float(kAtlasSize);
    return {c, c};
}

void Font::resetAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), uint8_t(0));
    for (int y = 0; y < kWhitePatch; ++y)
        for (int x = 0; x < kWhitePatch; ++x)
            std::fill_n(&atlas_[(size_t(y) * kAtlasSize + size_t(x)) * 4], 4, uint8_t(255));
    glyphs_.clear();
    shelfX_ = kWhitePatch + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhitePatch;
    ++version_;
}

bool Font::selectSize(int pixelSize) {
    if (!native_->face) return false;
    if (pixelSize == selectedSize_) return true;
    if (FT_Set_Pixel_Sizes(native_->face, 0, FT_UInt(pixelSize)) != 0) return false;
    selectedSize_ = pixelSize;
    return true;
}

FontMetrics Font::metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = metrics_.find(pixelSize); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (selectSize(pixelSize)) {
        // FreeType gives 64ths of a pixel and a negative descender: an ascender of 832 becomes 13
        // pixels.
        const FT_Size_Metrics& s = native_->face->size->metrics;
        m = {float(s.ascender) / 64.0f, float(-s.descender) / 64.0f, float(s.height) / 64.0f};
    } else {
        // Estimates keep layout going without a usable face: size 20 gives 16, 4 and 24.
        m = {float(pixelSize) * 0.8f, float(pixelSize) * 0.2f, float(pixelSize) * 1.2f};
    }
    metrics_[pixelSize] = m;
    return m;
}

bool Font::hasGlyph(char32_t cp) const {
    return native_->face && FT_Get_Char_Index(native_->face, FT_ULong(cp)) != 0;
}

Glyph Font::glyph(char32_t cp, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    if (auto it = glyphs_.find(glyphKey(cp, pixelSize)); it != glyphs_.end()) return it->second;
    Glyph g = rasterise(cp, pixelSize);
    if (g.valid) glyphs_[glyphKey(cp, pixelSize)] = g;
    return g;
}

bool Font::reserve(int width, int height, int& x, int& y) {
    if (width > kAtlasSize || height > kAtlasSize) return false;
    // A glyph 30 wide at x 1000 would end at 1030, so a new shelf opens below; after a shelf 20
    // high at y 0 it starts at y 21.
    if (shelfX_ + width > kAtlasSize) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

Glyph Font::rasterise(char32_t cp, int pixelSize) {
    Glyph g;
    if (!selectSize(pixelSize)) return g;
    FT_Face face = native_->face;
    if (FT_Load_Char(face, FT_ULong(cp), FT_LOAD_RENDER) != 0 &&
        FT_Load_Glyph(face, 0, FT_LOAD_RENDER) != 0)
        return g;
    const FT_Bitmap& bm = face->glyph->bitmap;
    int w = int(bm.width), h = int(bm.rows);
    int x = 0, y = 0;
    // A blank such as a space has no bitmap: it takes no room but is still valid for its advance.
    if (w > 0 && h > 0 && !reserve(w, h, x, y)) {
        // Full: start a fresh atlas; glyphs cached before are drawn again as needed.
        resetAtlas();
        if (!reserve(w, h, x, y)) return g;
    }
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            uint8_t* px = &atlas_[(size_t(y + row) * kAtlasSize + size_t(x + col)) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = bm.buffer[row * bm.pitch + col];
        }
    if (w > 0 && h > 0) ++version_;
    g.valid = true;
    g.advance = float(face->glyph->advance.x) / 64.0f;
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = w;
    g.height = h;
    g.uvMin = {float(x) / kAtlasSize, float(y) / kAtlasSize};
    g.uvMax = {float(x + w) / kAtlasSize, float(y + h) / kAtlasSize};
    return g;
}

}  // namespace platform::ui
