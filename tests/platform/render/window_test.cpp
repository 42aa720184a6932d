// The window itself: no display gives an error text, a windowed resolution request becomes
// the window size while a full-screen one leaves the player's window as it is, and the frame
// is drawn in the window or off-screen between bars.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/render/render_fixture.h"

namespace {

using namespace platform;

// In a fresh process: once a window was open the display stays connected for the process.
TEST(WindowOpening, WithoutADisplayTheErrorSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "no-such-display", 1);
            testing_support::ScopedWindow window(320, 240);
            const std::string& error = window.error();
            bool oneLine = !error.empty() && error.find('\n') == std::string::npos;
            bool headless = render::Window::current() == nullptr && render::windowFocused() &&
                            !render::saveScreenshot("/tmp/velmor-no-window.png");
            std::fprintf(stderr, "error: %s\n", error.c_str());
            std::_Exit(oneLine && headless ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "error: .*no display");
}

class WindowSize : public testing_support::RenderFixture {};

TEST_F(WindowSize, ResolutionRequestBecomesTheWindowAndScreenSize) {
    addCamera({}, Color{0, 0, 1, 1});
    drawFrame();
    render::Screen::requestResolution(400, 300, false);
    render::PixelImage frame = drawFrame();
    EXPECT_EQ(render::Window::current()->pixelWidth(), 400);
    EXPECT_EQ(render::Screen::width(), 400);
    EXPECT_EQ(render::Screen::height(), 300);
    frame = drawFrame();
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 300);
    EXPECT_GT(frame.pixel(399, 299).b, 0.9f) << "the view fills the new size";
}

// The level select asks for 800 x 500 full screen; a desktop window the player sized keeps
// its size and stays windowed, and the frame fills it.
TEST_F(WindowSize, AFullScreenRequestLeavesTheWindowAtItsSize) {
    addCamera({}, Color{0, 0, 1, 1});
    drawFrame();
    render::Screen::requestResolution(800, 500, true);
    drawFrame();
    render::PixelImage frame = drawFrame();
    EXPECT_FALSE(render::Window::current()->fullscreen());
    EXPECT_EQ(render::Screen::width(), 320);
    EXPECT_EQ(render::Screen::height(), 240);
    ASSERT_EQ(frame.width, 320);
    ASSERT_EQ(frame.height, 240);
    EXPECT_GT(frame.pixel(319, 0).b, 0.9f) << "the view fills the window";
}

// A frame that fills the window is drawn straight into it and presented without a copy; its
// back buffer means nothing once shown, so the frame reads back after presenting only when
// it was kept, and never gives an older one instead.
TEST_F(WindowSize, AFrameDrawnInTheWindowReadsBackOnlyWhenKept) {
    render::FrameTarget& frame = render::Window::current()->frame();
    ASSERT_TRUE(frame.inWindow());
    addCamera({}, Color{0, 0, 1, 1});
    render::PixelImage kept = drawFrame();
    ASSERT_EQ(kept.width, 320);
    EXPECT_GT(kept.pixel(319, 239).b, 0.9f);
    frame.keepFrames(false);
    EXPECT_TRUE(drawFrame().empty()) << "not the frame kept before";
    frame.keepFrames(true);
    EXPECT_GT(drawFrame().pixel(0, 0).b, 0.9f);
}

}  // namespace

namespace {

using namespace platform;

// A portrait window draws a landscape band across its middle; pointers land in the band.
class PortraitWindow : public testing_support::RenderFixture {
protected:
    PortraitWindow() {
        windowWidth = 360;
        windowHeight = 800;
    }
};

TEST_F(PortraitWindow, DrawsALandscapeBandAndMapsPointersIntoIt) {
    addCamera({}, Color{0, 0, 1, 1});
    render::PixelImage frame = drawFrame();
    render::Window& window = *render::Window::current();
    EXPECT_EQ(window.drawableWidth(), 360);
    EXPECT_EQ(window.drawableHeight(), 800);
    EXPECT_EQ(render::Screen::width(), 360);
    EXPECT_EQ(render::Screen::height(), 270) << "4:3, the narrowest landscape shape";
    EXPECT_EQ(frame.width, 360);
    EXPECT_EQ(frame.height, 270);
    EXPECT_EQ(window.frameArea().y, 265);
    EXPECT_FALSE(window.frame().inWindow()) << "drawn off-screen, copied between the bars";
    window.frame().keepFrames(false);
    EXPECT_EQ(drawFrame().height, 270) << "an off-screen frame reads back whenever asked";

    struct Case {
        const char* where;
        Vec2 fraction;  // of the window
        Vec2 pixel;     // in the frame
    };
    const Case cases[] = {
        {"middle", {0.5f, 0.5f}, {180, 135}},
        {"top of the band", {0, 265.0f / 800}, {0, 0}},
        {"bar above the band", {0.5f, 0.1f}, {180, -185}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Vec2 p = window.fractionToPixels(c.fraction);
        EXPECT_NEAR(p.x, c.pixel.x, 0.01f);
        EXPECT_NEAR(p.y, c.pixel.y, 0.01f);
        Vec2 q = window.pointToPixels({c.fraction.x * 360 / window.pixelsPerPoint(), c.fraction.y * 800 / window.pixelsPerPoint()});
        EXPECT_NEAR(q.x, c.pixel.x, 0.01f);
        EXPECT_NEAR(q.y, c.pixel.y, 0.01f);
    }
}

}  // namespace
