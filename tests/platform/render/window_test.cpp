// The window itself: no display gives an error text, the game's resolution request becomes
// the window size.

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

}  // namespace
