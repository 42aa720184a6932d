// The UI drawn off-screen over the 3D view and read back: text inside its rectangle, images
// in scene and canvas order, greyed buttons, sprites, text outlines.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/render_fixture.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;
using testing_support::isBlack;
using testing_support::isGreenish;
using testing_support::isReddish;

// Canvases made by addCanvas use one unit per screen pixel, so element positions can be compared
// with frame pixels directly. Element y counts up from the bottom, while frames and screen rects
// count down from the top.
class UiDrawing : public testing_support::RenderFixture {
protected:
    // The image is attached to a new child of `parent`, and siblings draw in the order they are
    // added. The returned pointer lets a test change colour or sprite between frames.
    ui::Image* addImage(scene::Object* parent, Vec2 centre, Vec2 size, Color color) {
        auto* image = testing_support::addElement(scene(), parent, "image", centre, size)->addComponent<ui::Image>();
        image->color = color;
        return image;
    }
};

TEST_F(UiDrawing, TextLandsInsideItsRect) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    auto* label = testing_support::addElement(scene(), canvas, "label", {160, 120}, {220, 40});
    auto* text = label->addComponent<ui::Text>();
    // The two escapes are the UTF-8 bytes of the î. The colon after them ends the second escape; a
    // hex digit there would be read as part of it.
    text->text = "Sere Kan\xC3\xAE: 1";
    text->fontSize = 22;
    render::PixelImage frame = drawFrame();
    ui::Rect r = label->getComponent<ui::RectTransform>()->screenRect();
    int inside = 0, outside = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (frame.pixel(x, y).r < 0.3f) continue;
            // The label covers x 50 to 270 and y 100 to 140; one extra pixel a side allows for
            // smoothed glyph edges.
            bool in = x >= r.x - 1 && x <= r.x + r.width + 1 && y >= r.y - 1 && y <= r.y + r.height + 1;
            (in ? inside : outside)++;
        }
    // Without this an empty frame would pass, as it has nothing outside either.
    EXPECT_GT(inside, 100) << "the letters are drawn";
    EXPECT_EQ(outside, 0);
}

// White letters on a grey plate: an outline darkens the pixels hugging the glyphs and leaves
// the glyphs white; without one the plate stays untouched around them.
TEST_F(UiDrawing, TextOutlineDarkensTheRimAroundTheGlyphsOnly) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    // Added before the label so that the text lies on top. At 0.5 the plate falls between the two
    // thresholds below and counts as neither bright nor dark.
    addImage(canvas, {160, 120}, {320, 240}, {0.5f, 0.5f, 0.5f, 1});
    auto* label = testing_support::addElement(scene(), canvas, "label", {160, 120}, {220, 40});
    auto* text = label->addComponent<ui::Text>();
    text->text = "11 /11";
    text->fontSize = 22;
    struct Case {
        float outlineWidth;
        bool expectRim;
    };
    for (Case c : {Case{0, false}, Case{2, true}}) {
        SCOPED_TRACE(c.outlineWidth);
        text->outlineWidth = c.outlineWidth;
        render::PixelImage frame = drawFrame();
        int bright = 0, dark = 0, darkFar = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                float v = frame.pixel(x, y).r;
                // The label's rectangle, x 50 to 270 and y 100 to 140, grown by 10 pixels on all
                // sides to make room for the rim.
                bool nearText = x >= 40 && x <= 280 && y >= 90 && y <= 150;
                if (v > 0.9f) ++bright;
                if (v < 0.15f) ++(nearText ? dark : darkFar);
            }
        EXPECT_GT(bright, 50) << "the letters stay white";
        EXPECT_EQ(darkFar, 0) << "the rim stays beside the letters";
        if (c.expectRim)
            EXPECT_GT(dark, bright / 2);
        else
            EXPECT_EQ(dark, 0);
    }
}

// The squares span x 50 to 150 and 110 to 210. Pixel 70 is in the first alone, 130 is in the
// overlap where the later green must win, and (300, 20) is in neither.
TEST_F(UiDrawing, LaterElementsDrawOverEarlierOnes) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    addImage(canvas, {100, 120}, {100, 100}, Color::red());
    addImage(canvas, {160, 120}, {100, 100}, Color::green());
    render::PixelImage frame = drawFrame();
    EXPECT_TRUE(isReddish(frame.pixel(70, 120)));
    EXPECT_TRUE(isGreenish(frame.pixel(130, 120)));
    EXPECT_TRUE(isBlack(frame.pixel(300, 20)));
}

// The canvas with the higher order is created first. By creation order green would end up on top,
// so red proves that sortOrder decides.
TEST_F(UiDrawing, HigherSortOrderCanvasDrawsOnTop) {
    addImage(testing_support::addCanvas(scene(), "Over", 2), {160, 120}, {320, 240}, Color::red());
    addImage(testing_support::addCanvas(scene(), "Under", 1), {160, 120}, {320, 240},
             Color::green());
    EXPECT_TRUE(isReddish(drawFrame().pixel(160, 120)));
}

TEST_F(UiDrawing, UiDrawsOverTheThreeDView) {
    addCamera();
    addMesh("box", {0, 0, 5}, Color::red());
    // The patch spans x 150 to 170 and y 110 to 130, so (160, 100) lies just beyond it and still
    // shows the box.
    addImage(testing_support::addCanvas(scene(), "HUD"), {160, 120}, {20, 20}, Color::green());
    render::PixelImage frame = drawFrame();
    EXPECT_TRUE(isGreenish(frame.pixel(160, 120)));
    EXPECT_TRUE(isReddish(frame.pixel(160, 100)));
}

TEST_F(UiDrawing, NonInteractableButtonLooksGreyed) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    testing_support::addButton(scene(), canvas, "On", {80, 120});
    auto* off = testing_support::addButton(scene(), canvas, "Off", {240, 120});
    // addButton returns the counter, so the button is reached through the object both sit on.
    off->object().getComponent<ui::Button>()->interactable = false;
    render::PixelImage frame = drawFrame();
    Color bright = frame.pixel(80, 120), grey = frame.pixel(240, 120);
    EXPECT_GT(bright.r, 0.95f);
    // Dimmer than the enabled button but not gone, and with equal channels: a neutral grey, not a
    // tint.
    EXPECT_LT(grey.r, 0.7f);
    EXPECT_GT(grey.r, 0.1f);
    EXPECT_NEAR(grey.r, grey.g, 0.02f);
    EXPECT_NEAR(grey.g, grey.b, 0.02f);
}

TEST_F(UiDrawing, ImageWithASpriteDrawsItsPixelsTintedByItsColour) {
    std::filesystem::create_directories(content().path() / "sprites");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a frame asks for the sprite.
    std::ofstream(content().file("sprites/dot.json"))
        << R"({"size": [8, 8], "shapes": [{"type": "rect", "at": [0, 0], "size": [8, 8], "fill": "#00ff00"}]})";
    auto* image =
        addImage(testing_support::addCanvas(scene(), "HUD"), {160, 120}, {64, 64}, Color::white());
    image->sprite.name = "dot";
    EXPECT_TRUE(isGreenish(drawFrame().pixel(160, 120)));
    // The colour multiplies the sprite's pixels: full green times 0.5 gives the 0.5 expected
    // below, where white had left it unchanged.
    image->color = {0.5f, 0.5f, 0.5f, 1};
    Color tinted = drawFrame().pixel(160, 120);
    EXPECT_NEAR(tinted.g, 0.5f, 0.03f);
}

// A sprite that cannot be loaded does not hide the image; its rectangle is filled with the image's
// colour.
TEST_F(UiDrawing, MissingSpriteDrawsAPlainRectangle) {
    auto* image =
        addImage(testing_support::addCanvas(scene(), "HUD"), {160, 120}, {64, 64}, Color::red());
    image->sprite.name = "no_such_sprite";
    EXPECT_TRUE(isReddish(drawFrame().pixel(160, 120)));
}

}  // namespace
