#pragma once
// Places the glyphs of a text inside a screen rectangle: lines break at '\n' and wrap at
// spaces when a line would overflow the width; the block is aligned horizontally and
// vertically as the Text component's alignment says. Text taller than the rect overflows it
// rather than vanishing.

#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class Font;

struct TextAlignment {
    float horizontal = 0.5f;  // 0 left, 0.5 centre, 1 right
    float vertical = 0.5f;    // 0 upper, 0.5 middle, 1 lower
};

// "left", "center", "right", optionally prefixed "upper_" or "lower_"; anything else centres.
TextAlignment parseAlignment(std::string_view alignment);

struct GlyphQuad {
    Rect rect;  // screen pixels, origin top left
    Vec2 uvMin, uvMax;
};

class TextLayout {
public:
    // Lays out `text` at `pixelSize` inside `area`; the result replaces quads().
    void layout(Font& font, std::u32string_view text, const Rect& area, int pixelSize,
                TextAlignment alignment);
    const std::vector<GlyphQuad>& quads() const { return quads_; }

private:
    struct Line {
        size_t begin, end;  // code point range, trailing space excluded
        float width;
    };
    void breakLines(Font& font, std::u32string_view text, float maxWidth, int pixelSize);

    std::vector<Line> lines_;
    std::vector<GlyphQuad> quads_;
};

}  // namespace platform::ui
