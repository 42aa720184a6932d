/*
 * Turns a text into positioned glyph quads in two passes: the first cuts it into lines and
 * measures them, the second aligns the block and walks a pen along each line. The lines are index
 * ranges into the caller's text, so they mean something only during that layout call. Both passes
 * must see the same font and pixel size, or the alignment would not match the glyphs placed.
 */
#include "platform/ui/text_layout.h"

#include <cmath>

#include "platform/ui/font.h"

namespace platform::ui {

TextAlignment parseAlignment(std::string_view a) {
    TextAlignment out;
    // The prefix goes first so that the rest can be compared whole: "upper_right" gives vertical 0
    // and horizontal 1, while plain "left" keeps vertical 0.5.
    if (a.starts_with("upper_")) {
        out.vertical = 0;
        a.remove_prefix(6);
    } else if (a.starts_with("lower_")) {
        out.vertical = 1;
        a.remove_prefix(6);
    }
    if (a == "left") out.horizontal = 0;
    else if (a == "right") out.horizontal = 1;
    return out;
}

void TextLayout::breakLines(Font& font, std::u32string_view text, float maxWidth, int pixelSize) {
    lines_.clear();
    size_t lineBegin = 0, lastSpace = std::u32string_view::npos;
    float width = 0, widthAtSpace = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'\n') {
            lines_.push_back({lineBegin, i, width});
            lineBegin = i + 1;
            width = 0;
            lastSpace = std::u32string_view::npos;
            continue;
        }
        float advance = font.glyph(c, pixelSize).advance;
        if (c == U' ') {
            lastSpace = i;
            // Width without the space itself, so a trailing space does not shift an aligned line.
            widthAtSpace = width;
        } else if (width + advance > maxWidth && lastSpace != std::u32string_view::npos &&
                   lastSpace > lineBegin) {
            // Wrap at the last space; the word in progress starts the next line.
            lines_.push_back({lineBegin, lastSpace, widthAtSpace});
            lineBegin = lastSpace + 1;
            width = 0;
            // The letters since the space were measured into the old line, so measure them again;
            // text[i] is added below.
            for (size_t k = lineBegin; k < i; ++k) width += font.glyph(text[k], pixelSize).advance;
            lastSpace = std::u32string_view::npos;
        }
        width += advance;
    }
    // Pushed even when empty, so there is at least one line and size() - 1 in layout() cannot
    // wrap.
    lines_.push_back({lineBegin, text.size(), width});
}

void TextLayout::layout(Font& font, std::u32string_view text, const Rect& area, int pixelSize,
                        TextAlignment alignment) {
    quads_.clear();
    if (text.empty() || pixelSize <= 0) return;
    breakLines(font, text, area.width, pixelSize);
    FontMetrics m = font.metrics(pixelSize);
    // Three lines at line height 20, ascender 15 and descender 5 make 2 * 20 + 15 + 5 = 60.
    float blockHeight = m.lineHeight * float(lines_.size() - 1) + m.ascender + m.descender;
    float top = area.y + (area.height - blockHeight) * alignment.vertical;
    float baseline = std::round(top + m.ascender);
    for (const Line& line : lines_) {
        float pen = std::round(area.x + (area.width - line.width) * alignment.horizontal);
        for (size_t i = line.begin; i < line.end; ++i) {
            Glyph g = font.glyph(text[i], pixelSize);
            if (!g.valid) continue;
            if (g.width > 0 && g.height > 0) {
                Rect r{std::round(pen) + float(g.left), baseline - float(g.top), float(g.width), float(g.height)};
                quads_.push_back({r, g.uvMin, g.uvMax});
            }
            pen += g.advance;
        }
        baseline += std::round(m.lineHeight);
    }
}

}  // namespace platform::ui
