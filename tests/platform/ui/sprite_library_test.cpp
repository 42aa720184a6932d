/*
 * Checks how JSON sprite descriptions become RGBA pixels and how bad ones are reported. One table
 * paints shapes on a small sheet and compares single pixels. A second feeds malformed documents to
 * renderSprite and matches the start of the error text. The content tests then go through
 * loadSprite and the scene loader over a temporary folder: a broken sprite is a null result with a
 * log line when asked for by name, but an exception when a scene refers to it. The last suite
 * renders the game's own sprite files from the source tree and looks at their alpha.
 */
#include "platform/ui/sprite_library.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "platform/app/engine.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/event_system.h"
#include "platform/store/log_capture.h"
#include "harness/temp_folder.h"

namespace platform::ui {
namespace {

using testing::LogCapture;
using testing_support::TempFolder;

using Rgba = std::array<int, 4>;

// Rows are stored top to bottom without padding, four bytes a pixel: on a 32 wide sprite (2, 1)
// starts at byte (1 * 32 + 2) * 4 = 136. Nothing checks the range, so x and y must lie inside the
// sprite.
Rgba pixel(const SpriteImage& s, int x, int y) {
    const uint8_t* p = &s.rgba[(size_t(y) * s.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Wraps the shapes in a complete document, so a case spells out just what it is about. The text is
// pasted between the array brackets as it stands, which lets one case pass several shapes
// separated by commas.
SpriteImage sprite(const std::string& shapes, const char* size = "[32, 32]") {
    return renderSprite(std::string(R"({"size": )") + size + R"(, "shapes": [)" + shapes + "]}",
                        "test.json");
}

// One pixel to probe after painting `shapes` on the default 32 x 32 sheet. `what` also becomes the
// test's name, so it must stay unique within the table.
struct PixelCase {
    const char* what;
    const char* shapes;
    int x, y;
    Rgba expected;
};

class SpritePixel : public ::testing::TestWithParam<PixelCase> {};

TEST_P(SpritePixel, HasTheExpectedColour) {
    SpriteImage s = sprite(GetParam().shapes);
    // Asserted before the probe, because pixel() would index past the buffer if the sheet came out
    // smaller.
    ASSERT_EQ(s.width, 32);
    ASSERT_EQ(s.rgba.size(), 32u * 32u * 4u);
    Rgba got = pixel(s, GetParam().x, GetParam().y);
    // Two steps of 255 leave room for rounding: an opacity of 0.5 gives 127.5, which may land on
    // 127 or 128.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], GetParam().expected[k], 2) << "channel " << k;
}

// The colour channels must be zero too, not just alpha. The radial case relies on this: its inner
// colour is red with alpha 0, yet the middle is expected to hold no red.
constexpr Rgba kClear{0, 0, 0, 0};

// Coordinates are in pixels with y down, and a pixel is sampled around its centre. In the
// anti-aliased case pixel (24, 16) has its centre at (24.5, 16.5), exactly 8 from the circle's
// centre, so it is half covered: alpha 128 with red still 255, since colour is not multiplied by
// alpha. The rotated rect turns about its own middle (16, 16) and then spans x 14 to 18 and y 2 to
// 30, which is why (16, 4) is blue. The arc's 90 degrees point down, at (16, 26).
INSTANTIATE_TEST_SUITE_P(
    Shapes, SpritePixel,
    ::testing::Values(
        PixelCase{"circle inside", R"({"type": "circle", "center": [16, 16], "radius": 8, "fill": "#ff0000"})",
                  16, 16, {255, 0, 0, 255}},
        PixelCase{"circle outside", R"({"type": "circle", "center": [16, 16], "radius": 8, "fill": "#ff0000"})",
                  2, 2, kClear},
        PixelCase{"circle edge is anti-aliased", R"({"type": "circle", "center": [16.5, 16.5], "radius": 8, "fill": "#ff0000"})",
                  24, 16, {255, 0, 0, 128}},
        PixelCase{"rect with alpha", R"({"type": "rect", "at": [4, 4], "size": [10, 6], "fill": "#00ff0080"})",
                  8, 6, {0, 255, 0, 128}},
        PixelCase{"rounded corner is cut", R"({"type": "rect", "at": [0, 0], "size": [32, 32], "radius": 10, "fill": "#ffffff"})",
                  0, 0, kClear},
        PixelCase{"rotated rect", R"({"type": "rect", "at": [2, 14], "size": [28, 4], "rotate": 90, "fill": "#0000ff"})",
                  16, 4, {0, 0, 255, 255}},
        PixelCase{"ring hole", R"({"type": "ring", "center": [16, 16], "radius": 12, "inner": 6, "fill": "#ffffff"})",
                  16, 16, kClear},
        PixelCase{"ring band", R"({"type": "ring", "center": [16, 16], "radius": 12, "inner": 6, "fill": "#ffffff"})",
                  16, 7, {255, 255, 255, 255}},
        PixelCase{"outline on the edge", R"({"type": "circle", "center": [16, 16], "radius": 10, "fill": "#000000", "outline": "#ffff00", "outline_width": 4})",
                  16, 6, {255, 255, 0, 255}},
        PixelCase{"butt line ends at its point", R"({"type": "line", "points": [[4, 16], [20, 16]], "width": 4, "cap": "butt", "fill": "#ffffff"})",
                  22, 16, kClear},
        PixelCase{"round line reaches past it", R"({"type": "line", "points": [[4, 16], [20, 16]], "width": 6, "fill": "#ffffff"})",
                  21, 16, {255, 255, 255, 255}},
        PixelCase{"arc runs clockwise", R"({"type": "arc", "center": [16, 16], "radius": 10, "width": 4, "from": 0, "to": 90, "fill": "#ffffff"})",
                  16, 26, {255, 255, 255, 255}},
        PixelCase{"arc leaves the rest open", R"({"type": "arc", "center": [16, 16], "radius": 10, "width": 4, "from": 0, "to": 90, "fill": "#ffffff"})",
                  16, 6, kClear},
        PixelCase{"polygon", R"({"type": "polygon", "points": [[2, 2], [30, 2], [2, 30]], "fill": "#ff00ff"})",
                  6, 6, {255, 0, 255, 255}},
        PixelCase{"polygon outside its diagonal", R"({"type": "polygon", "points": [[2, 2], [30, 2], [2, 30]], "fill": "#ff00ff"})",
                  26, 26, kClear},
        PixelCase{"later shapes cover earlier", R"({"type": "rect", "at": [0, 0], "size": [32, 32], "fill": "#ff0000"},
                  {"type": "circle", "center": [16, 16], "radius": 4, "fill": "#0000ff"})",
                  16, 16, {0, 0, 255, 255}},
        PixelCase{"half alpha over opaque blends", R"({"type": "rect", "at": [0, 0], "size": [32, 32], "fill": "#ff0000"},
                  {"type": "rect", "at": [0, 0], "size": [32, 32], "fill": "#0000ff", "opacity": 0.5})",
                  5, 5, {128, 0, 128, 255}},
        PixelCase{"erase cuts a hole", R"({"type": "rect", "at": [0, 0], "size": [32, 32], "fill": "#ffffff"},
                  {"type": "circle", "center": [16, 16], "radius": 5, "erase": true})",
                  16, 16, kClear},
        PixelCase{"radial clear in the middle", R"({"type": "radial", "center": [16, 16], "inner": 6, "radius": 14, "inner_color": "#ff000000", "outer_color": "#ff0000ff"})",
                  16, 16, kClear},
        PixelCase{"radial full at the corner", R"({"type": "radial", "center": [16, 16], "inner": 6, "radius": 14, "inner_color": "#ff000000", "outer_color": "#ff0000ff"})",
                  0, 0, {255, 0, 0, 255}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so "circle edge is
        // anti-aliased" turns into circle_edge_is_anti_aliased. Two labels that differ just in
        // punctuation would collide.
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// `message` is the expected beginning of the error, so an entry may stop before details such as
// the list of allowed types.
struct BadSprite {
    const char* what;
    const char* json;
    const char* message;  // after "broken.json: "
};

class MalformedSprite : public ::testing::TestWithParam<BadSprite> {};

TEST_P(MalformedSprite, IsAnErrorNamingFileAndJsonPath) {
    try {
        renderSprite(GetParam().json, "broken.json");
        FAIL() << "accepted " << GetParam().json;
    } catch (const SpriteError& e) {
        // rfind with position 0 can match at the very start or not at all, which makes this a
        // "starts with" test.
        EXPECT_EQ(std::string(e.what()).rfind(std::string("broken.json: ") + GetParam().message, 0), 0u)
            << e.what();
    }
}

// The paths carry array indices, so the polygon case puts a valid circle first to show that the
// error names shape 1 and not 0. The misspelt "centre" is reported as a missing "center", not as
// an unknown key: a missing required key wins over a stray one.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSprite,
    ::testing::Values(
        BadSprite{"syntax", R"({"size": [4, 4], )", "/: parse error at line 1"},
        BadSprite{"no size", R"({"shapes": []})", "/size: is required"},
        BadSprite{"size too big", R"({"size": [4096, 4], "shapes": []})", "/size: expected [width, height]"},
        BadSprite{"unknown type", R"({"size": [4, 4], "shapes": [{"type": "star"}]})",
                  "/shapes/0/type: expected one of"},
        BadSprite{"negative radius",
                  R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": -1, "fill": "#fff000"}]})",
                  "/shapes/0/radius: expected a number from 0"},
        BadSprite{"bad colour",
                  R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": 1, "fill": "red"}]})",
                  "/shapes/0/fill: expected a colour \"#rrggbb\" or \"#rrggbbaa\""},
        BadSprite{"nothing to paint",
                  R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": 1}]})",
                  "/shapes/0/fill: expected a fill, an outline or erase"},
        BadSprite{"point not a pair",
                  R"({"size": [4, 4], "shapes": [{"type": "line", "points": [[0, 0], [1]], "width": 1, "fill": "#ffffff"}]})",
                  "/shapes/0/points/1: expected [x, y] in pixels"},
        BadSprite{"polygon too small",
                  R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": 1, "fill": "#ffffff"},
                     {"type": "polygon", "points": [[0, 0], [1, 1]], "fill": "#ffffff"}]})",
                  "/shapes/1/points: expected an array of at least 3"},
        BadSprite{"misspelt key",
                  R"({"size": [4, 4], "shapes": [{"type": "circle", "centre": [2, 2], "radius": 1, "fill": "#ffffff"}]})",
                  "/shapes/0/center: is required"},
        BadSprite{"unknown key",
                  R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [2, 2], "radius": 1, "fill": "#ffffff", "blur": 2}]})",
                  "/shapes/0/blur: unknown key"}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// An engine whose content folder holds one good and one broken sprite.
class SpriteContent : public ::testing::Test {
protected:
    // The files are written before the engine is built on the folder. broken.json is valid JSON
    // whose single shape is an empty object, so it fails at /shapes/0/type and not in the parser.
    SpriteContent() {
        std::filesystem::create_directories(content_.path() / "sprites");
        testing_support::writeFile(content_.file("build.json"), R"({"scenes": []})");
        testing_support::writeFile(content_.file("sprites/dot.json"),
                           R"({"size": [8, 8], "shapes": [{"type": "circle", "center": [4, 4], "radius": 3, "fill": "#ffffff"}]})");
        testing_support::writeFile(content_.file("sprites/broken.json"), R"({"size": [8, 8], "shapes": [{}]})");
        engine_ = std::make_unique<app::Engine>(nullptr, content_.path().string());
    }
    // Declared before the engine so that it is destroyed after it: the folder outlives whatever
    // the engine does on the way down.
    TempFolder content_;
    std::unique_ptr<app::Engine> engine_;
};

TEST_F(SpriteContent, LoadsFromTheContentFolderOnceAndKeepsIt) {
    const SpriteImage* dot = loadSprite("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->width, 8);
    // The same address shows that the second call returned the kept sprite and did not render
    // another.
    EXPECT_EQ(loadSprite("dot"), dot);
}

// A scene that names the broken sprite does not load, headless or not, so the sprite is never
// first met while playing; the log-and-go-on below is what is left for names only code reaches.
TEST_F(SpriteContent, ASceneNamingTheBrokenSpriteFailsToLoad) {
    // The scene text refers to components by type name, so the UI types are registered before it
    // is loaded.
    registerUiComponents();
    scene::SceneLoader loader(content_.path().string());
    try {
        loader.loadSceneText(R"({"objects": [{"components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "broken"}]}]})",
                             "scenes/s.json", "s", 0);
        FAIL() << "loaded";
    } catch (const scene::LoadError& e) {
        // The error names the sprite's file and the path inside it, not scenes/s.json, which was
        // the text being loaded.
        EXPECT_STREQ(e.what(), "sprites/broken.json: /shapes/0/type: is required");
    }
}

TEST_F(SpriteContent, MissingOrMalformedIsNullWithOneLogLine) {
    // The folder is declared first so that it outlives the capture writing into it, and the
    // capture starts before the first load so that no line is missed.
    TempFolder logFolder;
    LogCapture log(logFolder);
    EXPECT_EQ(loadSprite("absent"), nullptr);
    EXPECT_EQ(loadSprite("absent"), nullptr);
    EXPECT_EQ(loadSprite("broken"), nullptr);
    std::string text = log.text();
    // Three failed loads but two lines: the repeated "absent" is logged once, "broken" once.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_NE(text.find("absent"), std::string::npos) << text;
    EXPECT_NE(text.find("broken.json: /shapes/0/type: is required"), std::string::npos) << text;
}

class ShippedSprite : public ::testing::TestWithParam<const char*> {
protected:
    // Built on the first call and shared by the cases after it. It reads the source tree directly,
    // with no engine. The macro has to expand to a string literal, since it is joined to
    // "/sprites" at compile time.
    static SpriteLibrary& library() {
        static SpriteLibrary sprites(VELMOR_SOURCE_CONTENT_DIR "/sprites");
        return sprites;
    }
};

// Each game sprite draws something solid and leaves its corners see-through; the hurt overlay
// is the other way round.
TEST_P(ShippedSprite, DrawsAShapeWithClearCorners) {
    const SpriteImage* s = library().get(GetParam());
    ASSERT_NE(s, nullptr) << GetParam();
    EXPECT_GE(std::min(s->width, s->height), 32);
    bool overlay = std::string(GetParam()) == "hurt_overlay";
    // Index 3 is alpha. The top left pixel stands for the corners.
    int corner = pixel(*s, 0, 0)[3], centre = pixel(*s, s->width / 2, s->height / 2)[3];
    int solid = 0;
    // Starting at 3 and stepping by 4 visits the alpha bytes alone; each comparison adds 0 or 1.
    // Above 160 of 255 counts as solid, so a sprite made of faint shading alone would fail.
    for (size_t i = 3; i < s->rgba.size(); i += 4) solid += s->rgba[i] > 160;
    EXPECT_GT(solid, 0);
    if (overlay) {
        EXPECT_EQ(centre, 0);
        EXPECT_GT(corner, 160);
    } else {
        EXPECT_EQ(corner, 0);
    }
}

// The file names serve as test names unchanged, so they may hold just letters, digits and
// underscores. A new sprite that paints its top left pixel needs the overlay's treatment in the
// test above.
INSTANTIATE_TEST_SUITE_P(
    Content, ShippedSprite,
    ::testing::Values("hud_bullet", "hud_health", "btn_fire", "btn_reload", "btn_crouch_sit",
                      "btn_crouch_stand", "btn_zoom", "btn_pause", "btn_jump", "btn_defuse",
                      "joystick_container", "joystick_knob", "panel", "button", "hurt_overlay",
                      "level_locked"),
    [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace platform::ui
