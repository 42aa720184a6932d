#pragma once
// A TrueType font rasterised on demand into one glyph atlas (RGBA: white, coverage in alpha).
// The atlas also holds a small opaque white patch so plain rectangles batch with text.
//
// CPU only: the UI renderer uploads the atlas whenever version() changes.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"

namespace platform::ui {

struct Glyph {
    bool valid = false;
    float advance = 0;      // pixels to the next pen position
    int left = 0, top = 0;  // bitmap offset from the pen: right, and up from the baseline
    int width = 0, height = 0;
    Vec2 uvMin, uvMax;  // in the atlas, top left and bottom right
};

struct FontMetrics {
    float ascender = 0;    // pixels above the baseline
    float descender = 0;   // pixels below (positive)
    float lineHeight = 0;  // baseline to baseline
};

class Font {
  public:
    static constexpr int kAtlasSize = 1024;
    // The UI's font inside a content folder or archive (DejaVu Sans, its licence beside it).
    static constexpr const char* kContentFile = "fonts/DejaVuSans.ttf";

    // Reads the font file through the content reader. On failure error() names the file and
    // the reason, and every glyph is invalid (text draws nothing but the program goes on).
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The UI's font (kContentFile) of the running engine's content, loaded on its first use
    // and kept for the program's run.
    static Font& shared();

    const std::string& error() const { return error_; }
    // The glyph of `codePoint` at `pixelSize` (1..512), rasterised on first use. A font
    // without the character gives its "missing" glyph. Invalid only when the font failed.
    Glyph glyph(char32_t codePoint, int pixelSize);
    FontMetrics metrics(int pixelSize);
    // True when the font has a drawing of its own for `codePoint` (not the missing glyph).
    bool hasGlyph(char32_t codePoint) const;

    const std::vector<uint8_t>& atlasPixels() const { return atlas_; }
    // Changes whenever atlas pixels change.
    uint64_t version() const { return version_; }
    // A texture coordinate inside the opaque white patch.
    Vec2 whiteUv() const;

  private:
    struct Native;
    std::string open(const std::string& path);  // "" or why not
    bool selectSize(int pixelSize);
    Glyph rasterise(char32_t codePoint, int pixelSize);
    bool reserve(int width, int height, int& x, int& y);
    void resetAtlas();

    std::unique_ptr<Native> native_;
    std::string error_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<int, FontMetrics> metrics_;
    std::vector<uint8_t> atlas_;
    uint64_t version_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int selectedSize_ = 0;
};

}  // namespace platform::ui
