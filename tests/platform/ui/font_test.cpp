// The UI font and text layout: every letter shows, alignment and wrapping keep text inside
// its rectangle, and a missing font file is an error, not a crash.

#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "harness/temp_folder.h"
#include "platform/core/content_mount.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"

namespace {

using namespace platform;
using ui::Font;
using ui::TextLayout;

class CityNames : public ::testing::TestWithParam<const char*> {};

TEST_P(CityNames, EveryLetterHasItsOwnGlyphAndIsDrawn) {
    Font& font = Font::shared();
    ASSERT_EQ(font.error(), "");
    // Counted in code points, not bytes: "Sere Kanî: 1" is 13 bytes but 12 characters, and without
    // its two spaces 10 are to be drawn.
    std::u32string text = ui::decodeUtf8(GetParam());
    size_t visible = 0;
    for (char32_t c : text) {
        // The cast makes the message show the code point as a number in hex.
        EXPECT_TRUE(font.hasGlyph(c)) << "U+" << std::hex << uint32_t(c);
        if (c != U' ') ++visible;
    }
    TextLayout layout;
    layout.layout(font, text, {0, 0, 400, 40}, 20, {});
    // One quad for each visible letter; a space moves the text on but adds no quad.
    EXPECT_EQ(layout.quads().size(), visible);
}

// UTF-8 written as hex escapes. Such an escape takes in every hex digit that follows, so a name
// with a letter from a to f right after one would need its literal split there.
INSTANTIATE_TEST_SUITE_P(Cases, CityNames,
                         ::testing::Values("Sere Kan\xC3\xAE: 1", "\xC5\x9Eingal: 3"));

// The expected place as a fraction of the free room: 0 is left or top, 0.5 the middle, 1 right or
// bottom.
struct AlignCase {
    const char* alignment;
    float horizontal, vertical;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.alignment;
}

class Alignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Alignment, ParsesTheComponentsNames) {
    ui::TextAlignment a = ui::parseAlignment(GetParam().alignment);
    EXPECT_EQ(a.horizontal, GetParam().horizontal);
    EXPECT_EQ(a.vertical, GetParam().vertical);
}

// A name with only a horizontal part is centred vertically, and one that is not known, such as
// "sideways", is centred both ways.
INSTANTIATE_TEST_SUITE_P(
    Cases, Alignment,
    ::testing::Values(AlignCase{"left", 0, 0.5f}, AlignCase{"center", 0.5f, 0.5f},
                      AlignCase{"right", 1, 0.5f}, AlignCase{"upper_left", 0, 0},
                      AlignCase{"upper_center", 0.5f, 0}, AlignCase{"lower_right", 1, 1},
                      AlignCase{"sideways", 0.5f, 0.5f}));

// The smallest rectangle around all the quads. It needs at least one: for an empty list the
// starting values remain and the width comes out negative.
ui::Rect boundsOf(const std::vector<ui::GlyphQuad>& quads) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& q : quads) {
        x0 = std::min(x0, q.rect.x);
        y0 = std::min(y0, q.rect.y);
        x1 = std::max(x1, q.rect.x + q.rect.width);
        y1 = std::max(y1, q.rect.y + q.rect.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

TEST(TextLayout, AlignmentPutsTheLineAtTheLeftCentreOrRightOfTheRect) {
    const ui::Rect area{100, 50, 300, 40};
    TextLayout layout;
    float lefts[3];
    float rights[3];
    int i = 0;
    for (float h : {0.0f, 0.5f, 1.0f}) {
        layout.layout(Font::shared(), U"Score 10", area, 18, {h, 0.5f});
        ui::Rect b = boundsOf(layout.quads());
        lefts[i] = b.x;
        // The index moves on here, after both edges of this alignment are stored.
        rights[i++] = b.x + b.width;
        EXPECT_GE(b.x, area.x);
        EXPECT_LE(b.x + b.width, area.x + area.width);
        EXPECT_GE(b.y, area.y);
        EXPECT_LE(b.y + b.height, area.y + area.height);
    }
    // Three units of slack here and below, as a glyph's box need not fill the whole space its
    // letter takes in the line.
    EXPECT_LT(lefts[0] - area.x, 3);
    EXPECT_NEAR((lefts[1] + rights[1]) / 2, area.x + area.width / 2, 3);
    EXPECT_LT(area.x + area.width - rights[2], 3);
}

TEST(TextLayout, LongTextWrapsAtSpacesInsideTheWidth) {
    const ui::Rect area{0, 0, 120, 200};
    TextLayout layout;
    layout.layout(Font::shared(), U"liberate every city of the plain", area, 16, {0, 0});
    // The area starts at x = 0, so its width is also its right edge; the 1 allows for rounding.
    for (auto& q : layout.quads()) EXPECT_LE(q.rect.x + q.rect.width, area.width + 1);
    ui::Rect b = boundsOf(layout.quads());
    EXPECT_GT(b.height, 40) << "more than two lines";
}

TEST(TextLayout, NewlinesStartNewLines) {
    TextLayout one, two;
    one.layout(Font::shared(), U"A", {0, 0, 200, 200}, 20, {0, 0});
    two.layout(Font::shared(), U"A\nA", {0, 0, 200, 200}, 20, {0, 0});
    // The newline itself gives no quad, only the two letters do.
    ASSERT_EQ(two.quads().size(), 2u);
    EXPECT_EQ(two.quads()[0].rect.x, two.quads()[1].rect.x);
    // y grows downwards, so the second line has the larger y; at size 20 it must lie more than 15
    // below the first.
    EXPECT_GT(two.quads()[1].rect.y, two.quads()[0].rect.y + 15);
}

// The constructor does not throw: the failure stays in error(), and the font can still be asked
// for glyphs and laid out, with nothing to draw.
TEST(FontFile, MissingFileIsAnErrorNamingItAndDrawsNothing) {
    Font font("/nonexistent/velmor.ttf");
    EXPECT_NE(font.error().find("/nonexistent/velmor.ttf"), std::string::npos);
    EXPECT_FALSE(font.glyph(U'A', 20).valid);
    TextLayout layout;
    layout.layout(font, U"Hello", {0, 0, 100, 20}, 20, {});
    EXPECT_TRUE(layout.quads().empty());
}

// The font is content: read from the folder or from inside the archive alike, from memory.
TEST(FontFile, ReadsFromTheContentFolderAndFromTheArchive) {
    // Mounted before the loop, since the second root is a path into the archive; an empty string
    // means that the mount worked.
    ASSERT_EQ(platform::core::mountContent(VELMOR_CONTENT_ARCHIVE), "");
    for (const std::string root : {VELMOR_SOURCE_CONTENT_DIR, VELMOR_CONTENT_ARCHIVE}) {
        // The same relative path under both roots, so only the place it is read from differs.
        Font font(root + "/" + Font::kContentFile);
        EXPECT_EQ(font.error(), "") << root;
        EXPECT_TRUE(font.hasGlyph(U'\u015E')) << root;  // the Ş of Şingal
        EXPECT_TRUE(font.glyph(U'A', 20).valid) << root;
    }
}

TEST(FontFile, AFileThatIsNoFontIsAnErrorNamingIt) {
    testing_support::TempFolder dir;
    testing_support::writeFile(dir.file("text.ttf"), "not a font at all");
    Font font(dir.file("text.ttf"));
    // Compared whole, unlike the missing file's message: this file can be read, and it is its
    // content that FreeType turns down.
    EXPECT_EQ(font.error(), dir.file("text.ttf") + ": not a font FreeType can read");
    EXPECT_FALSE(font.glyph(U'A', 20).valid);
}

}  // namespace
