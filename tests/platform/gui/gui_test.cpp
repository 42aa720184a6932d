// GUI boxes from gui() hooks: recorded every frame with or without a window, and drawn over
// the pixel rectangles they name.

#include "platform/gui/gui.h"

#include <gtest/gtest.h>

#include <functional>

#include "harness/engine_fixture.h"
#include "platform/gui/gui_module.h"
#include "platform/render/render_fixture.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;
using testing_support::isBlack;
using testing_support::isGreenish;
using testing_support::isReddish;

// Draws whatever the test asks from its gui() hook.
struct GuiPainter : scene::Component {
    // Set by the test, usually to a lambda that captures locals by reference. Those textures and
    // styles must therefore outlive the frames that are run.
    std::function<void()> paint;
    void gui() override {
        // Calling an empty std::function throws, so a painter without a task draws nothing.
        if (paint) paint();
    }
};

class GuiRecording : public testing_support::EngineFixture {
protected:
    // The module is added in the constructor, before a test body creates its painter or steps a
    // frame.
    GuiRecording() { engine().addModule(std::make_unique<gui::GuiModule>()); }
};

TEST_F(GuiRecording, BoxesOfThisFrameAreRecordedWithTheirTextureColour) {
    gui::Texture red(1, 1);
    red.setPixel(0, 0, {1, 0, 0, 1});
    red.apply();
    gui::Style style;
    style.normalBackground = &red;
    auto* painter = addToNewObject<GuiPainter>("painter");
    painter->paint = [&] {
        gui::box({10, 20, 30, 40}, style);
        // A style without a background is still recorded, with a null texture and an alpha of 0,
        // so the count below is two.
        gui::box({0, 0, 5, 5}, gui::Style{});
    };
    step(1);
    const auto& boxes = gui::recordedBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rect.x, 10);
    // The rectangle is given as x, y, width and height, so 40 is the height and not a bottom edge.
    EXPECT_EQ(boxes[0].rect.height, 40);
    EXPECT_EQ(boxes[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(boxes[0].texture, &red);
    EXPECT_EQ(boxes[1].texture, nullptr);
    EXPECT_EQ(boxes[1].color.a, 0);
}

TEST_F(GuiRecording, BoxesLastOnlyForTheirFrame) {
    gui::Texture white;
    gui::Style style{&white};
    auto* painter = addToNewObject<GuiPainter>("painter");
    int frames = 0;
    painter->paint = [&] {
        // The counter lets the first frame alone add a box. The hook runs again in the second step
        // without adding one, so a box left over from the first would show up.
        if (frames++ == 0) gui::box({0, 0, 1, 1}, style);
    };
    step(1);
    EXPECT_EQ(gui::recordedBoxes().size(), 1u);
    step(1);
    EXPECT_TRUE(gui::recordedBoxes().empty());
}

TEST(GuiTexture, PixelsOutsideAreIgnoredAndSizesAtLeastOne) {
    // Both 0 and -3 are raised to 1, which leaves (0, 0) as the one valid pixel.
    gui::Texture t(0, -3);
    EXPECT_EQ(t.width(), 1);
    EXPECT_EQ(t.height(), 1);
    t.setPixel(5, 5, Color::red());
    // Still white, the colour a new texture starts with, so the write at (5, 5) did not land on
    // another pixel.
    EXPECT_EQ(t.getPixel(0, 0), Color::white());
    EXPECT_EQ(t.getPixel(5, 5).a, 0);
}

TEST(GuiScreen, SizeIsTheScreensInPixels) {
    EXPECT_EQ(gui::screenWidth(), render::Screen::width());
    EXPECT_EQ(gui::screenHeight(), render::Screen::height());
}

class GuiDrawing : public testing_support::RenderFixture {
protected:
    GuiPainter* painter() {
        // Created on first use and then kept, so later calls return the same component and a new
        // task replaces the old one.
        if (!painter_) painter_ = scene().createObject("painter")->addComponent<GuiPainter>();
        return painter_;
    }
    GuiPainter* painter_ = nullptr;
};

TEST_F(GuiDrawing, BoxesCoverThePixelRectanglesComputedFromTheScreenSize) {
    gui::Texture red, green;
    red.setPixel(0, 0, Color::red());
    red.apply();
    green.setPixel(0, 0, Color::green());
    green.apply();
    gui::Style redStyle{&red}, greenStyle{&green};
    // A bar along the top quarter and a square in the lower right, placed from the screen size.
    painter()->paint = [&] {
        // On the 320 by 240 frame the bar covers rows 0 to 59. The square starts at (240, 180) and
        // is 40 by 30, so its last pixel is (279, 209). The checks below take pixels on both sides
        // of these edges.
        float w = float(gui::screenWidth()), h = float(gui::screenHeight());
        gui::box({0, 0, w, h / 4}, redStyle);
        gui::box({w * 0.75f, h * 0.75f, w / 8, h / 8}, greenStyle);
    };
    render::PixelImage frame = drawFrame();
    EXPECT_TRUE(isReddish(frame.pixel(0, 0)));
    EXPECT_TRUE(isReddish(frame.pixel(319, 59)));
    EXPECT_TRUE(isBlack(frame.pixel(160, 60)));
    EXPECT_TRUE(isGreenish(frame.pixel(240, 180)));
    EXPECT_TRUE(isGreenish(frame.pixel(279, 209)));
    EXPECT_TRUE(isBlack(frame.pixel(280, 210)));
    EXPECT_TRUE(isBlack(frame.pixel(239, 179)));
}

TEST_F(GuiDrawing, BoxesDrawOverTheUi) {
    auto* canvas = testing_support::addCanvas(scene(), "HUD");
    testing_support::addElement(scene(), canvas, "panel", {160, 120}, {320, 240})->addComponent<ui::Image>()->color =
        Color::green();
    gui::Texture red;
    red.setPixel(0, 0, Color::red());
    red.apply();
    gui::Style style{&red};
    painter()->paint = [&] { gui::box({100, 100, 20, 20}, style); };
    render::PixelImage frame = drawFrame();
    // The box spans 100 to 119 both ways, so (110, 110) lies inside it and (50, 50) still shows
    // the panel.
    EXPECT_TRUE(isReddish(frame.pixel(110, 110)));
    EXPECT_TRUE(isGreenish(frame.pixel(50, 50)));
}

TEST_F(GuiDrawing, TextureChangesShowAfterApply) {
    gui::Texture t;
    t.setPixel(0, 0, Color::red());
    t.apply();
    gui::Style style{&t};
    painter()->paint = [&] { gui::box({0, 0, 50, 50}, style); };
    // Draws once in red so that the texture has been used before it changes. Without this frame,
    // the test could not tell a refreshed texture from one first used in green.
    drawFrame();
    t.setPixel(0, 0, Color::green());
    t.apply();
    EXPECT_TRUE(isGreenish(drawFrame().pixel(25, 25)));
}

}  // namespace
