// What the window becomes when the game asks for a resolution: on a desktop the player's
// window settings win over a full-screen request.

#include "platform/render/screen.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using platform::render::Resolution;
using platform::render::Screen;

// A table of cases checks how Screen::windowFor settles a game's resolution request against the
// window as it stands. The function gets the request, the current window and whether this is a
// desktop, and its returned size and full-screen flag are compared with the expected ones. No
// window is opened, so the cases need no display and may run in any order.
struct RequestCase {
    const char* what;
    Resolution request, window;
    bool desktop;
    Resolution expected;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's description
// instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const RequestCase& c) {
    return out << c.what;
}

class ResolutionRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(ResolutionRequest, LeavesTheWindowAsThePlayerSetIt) {
    const RequestCase& c = GetParam();
    Resolution got = Screen::windowFor(c.request, c.window, c.desktop);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
}

// In the table, the request gets its size only when it is windowed, the window is windowed too and
// this is a desktop: 400 by 300 replaces 1280 by 720. In the other cases the window comes back
// unchanged, as when 800 by 500 full-screen meets a 1280 by 720 window.
INSTANTIATE_TEST_SUITE_P(
    Desktop, ResolutionRequest,
    testing::Values(RequestCase{"full-screen request, window smaller than the display",
                                {800, 500, true},
                                {1280, 720, false},
                                true,
                                {1280, 720, false}},
                    RequestCase{"full-screen request, portrait window",
                                {800, 500, true},
                                {720, 1280, false},
                                true,
                                {720, 1280, false}},
                    RequestCase{"full-screen request, player chose fullscreen",
                                {800, 500, true},
                                {2560, 1440, true},
                                true,
                                {2560, 1440, true}},
                    RequestCase{"windowed request sizes a windowed window",
                                {400, 300, false},
                                {1280, 720, false},
                                true,
                                {400, 300, false}},
                    RequestCase{"windowed request keeps the player's fullscreen",
                                {400, 300, false},
                                {2560, 1440, true},
                                true,
                                {2560, 1440, true}},
                    RequestCase{"a phone's window is the whole display",
                                {800, 500, true},
                                {2400, 1080, true},
                                false,
                                {2400, 1080, true}}));

}  // namespace
