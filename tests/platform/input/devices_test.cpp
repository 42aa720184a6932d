// Keyboard, mouse, gamepad and touch devices turned into axes, keys and look deltas.

#include "platform/input/devices.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/input/input.h"

namespace {

using namespace platform;
using input::Devices;
using input::State;

// Feeds raw device events into the device layer and reads the results back through the global
// input functions. Keys and sticks are remembered and become axes when a frame is run, while mouse
// and touch motion reaches the look delta at once, without a frame. The results live in one shared
// input state, so the fixture resets it before and after each test. The dead-zone cases need no
// fixture because they call a static function.
class DevicesTest : public ::testing::Test {
protected:
    DevicesTest() { State::instance().reset(); }
    ~DevicesTest() override { State::instance().reset(); }
    // The first value is the look sensitivity in degrees per pixel and the second inverts the
    // pitch.
    Devices devices{{0.2f, false, 0.25f}};
};

struct KeyAxisCase {
    std::vector<const char*> held;
    float horizontal, vertical;
};

// Prints the held keys when a case fails, in place of the bytes of a vector.
void PrintTo(const KeyAxisCase& c, std::ostream* os) {
    *os << "held:";
    for (const char* k : c.held) *os << " " << k;
}

class KeyboardAxes : public DevicesTest, public ::testing::WithParamInterface<KeyAxisCase> {};

TEST_P(KeyboardAxes, HeldKeysMakeTheAxes) {
    for (const char* k : GetParam().held) devices.keyChanged(k, true);
    // Turns the held keys into axes. Opposite keys cancel, so A with D gives 0, and two keys for
    // one direction do not add up, so W with Up gives 1. The results are whole numbers and can be
    // compared exactly.
    devices.frame(0.016f);
    EXPECT_EQ(input::axis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(input::axis("Vertical"), GetParam().vertical);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardAxes,
                         ::testing::Values(KeyAxisCase{{}, 0, 0}, KeyAxisCase{{"W"}, 0, 1},
                                           KeyAxisCase{{"S"}, 0, -1}, KeyAxisCase{{"A"}, -1, 0},
                                           KeyAxisCase{{"D"}, 1, 0}, KeyAxisCase{{"Up", "Right"}, 1, 1},
                                           KeyAxisCase{{"Down", "Left"}, -1, -1},
                                           KeyAxisCase{{"A", "D"}, 0, 0}, KeyAxisCase{{"W", "Up"}, 0, 1}));

TEST_F(DevicesTest, ReleasedKeyStopsItsAxisAndKeyNamesReachTheState) {
    devices.keyChanged("W", true);
    // The key state changes with the event itself, before a frame has run; the axis below needs
    // the next frame to fall back to 0.
    EXPECT_TRUE(input::keyDown("W"));
    devices.frame(0.016f);
    devices.keyChanged("W", false);
    devices.frame(0.016f);
    EXPECT_EQ(input::axis("Vertical"), 0);
    EXPECT_FALSE(input::key("W"));
}

struct DeadZoneCase {
    Vec2 stick;
    Vec2 expected;
};

void PrintTo(const DeadZoneCase& c, std::ostream* os) { *os << "stick " << c.stick.x << ", " << c.stick.y; }

class StickDeadZone : public ::testing::TestWithParam<DeadZoneCase> {};

TEST_P(StickDeadZone, InsideIsZeroAndTheRestIsRescaled) {
    // The zone is measured on the length of the stick vector: (0.1, 0.1) has length 0.14 and
    // counts as inside. Outside, the rest is stretched to the full range, so 0.6 becomes (0.6 -
    // 0.2) / 0.8 = 0.5. A corner push of (1, 1) is limited to length 1, or 0.70711 on each axis.
    Vec2 out = Devices::applyDeadZone(GetParam().stick, 0.2f);
    EXPECT_NEAR(out.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(out.y, GetParam().expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StickDeadZone,
                         ::testing::Values(DeadZoneCase{{0, 0}, {0, 0}}, DeadZoneCase{{0.19f, 0}, {0, 0}},
                                           DeadZoneCase{{0.1f, 0.1f}, {0, 0}}, DeadZoneCase{{0.6f, 0}, {0.5f, 0}},
                                           DeadZoneCase{{0, -1}, {0, -1}}, DeadZoneCase{{1, 1}, {0.70711f, 0.70711f}}));

TEST_F(DevicesTest, LeftStickDrivesTheAxesWithUpPositive) {
    // The stick reports up as negative y, while the vertical axis counts up as positive, so the
    // sign is flipped.
    devices.leftStick({0, -1});
    devices.frame(0.016f);
    EXPECT_EQ(input::axis("Horizontal"), 0);
    EXPECT_NEAR(input::axis("Vertical"), 1, 1e-5f);
    devices.leftStick({0.1f, 0.1f});
    devices.frame(0.016f);
    EXPECT_EQ(input::axis("Vertical"), 0) << "inside the dead zone";
}

TEST_F(DevicesTest, KeysWinOverTheStick) {
    devices.leftStick({0, -1});
    // The stick alone would give 1 and the key gives -1. A result of -1 and not 0 shows that the
    // key replaces the stick instead of being added to it.
    devices.keyChanged("S", true);
    devices.frame(0.016f);
    EXPECT_EQ(input::axis("Vertical"), -1);
}

TEST_F(DevicesTest, RightStickTurnsAtTheStickRate) {
    devices.rightStick({1, 0});
    // A stick held still keeps turning the view, so its share is the rate times the frame time,
    // here half a second.
    devices.frame(0.5f);
    EXPECT_NEAR(input::lookDelta().x, Devices::kStickLookRate * 0.5f, 1e-3f);
    EXPECT_EQ(input::lookDelta().y, 0);
}

struct MouseLookCase {
    bool invert;
    Vec2 pixels;
    Vec2 degrees;
};

void PrintTo(const MouseLookCase& c, std::ostream* os) {
    *os << (c.invert ? "inverted " : "") << c.pixels.x << ", " << c.pixels.y;
}

class MouseLook : public DevicesTest, public ::testing::WithParamInterface<MouseLookCase> {};

TEST_P(MouseLook, MotionTimesSensitivityWithPitchFlippedWhenInverted) {
    // Replaces the fixture's settings, keeping the sensitivity at 0.2.
    devices.configure({0.2f, GetParam().invert, 0.25f});
    devices.mouseMoved(GetParam().pixels);
    // 10 pixels times 0.2 give 2 degrees. Inverting flips the pitch alone: (-10, -5) becomes (-2,
    // 1).
    EXPECT_NEAR(input::lookDelta().x, GetParam().degrees.x, 1e-5f);
    EXPECT_NEAR(input::lookDelta().y, GetParam().degrees.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, MouseLook,
                         ::testing::Values(MouseLookCase{false, {10, 0}, {2, 0}},
                                           MouseLookCase{false, {0, 5}, {0, 1}},
                                           MouseLookCase{true, {0, 5}, {0, -1}},
                                           MouseLookCase{true, {-10, -5}, {-2, 1}}));

struct TouchLookCase {
    const char* name;
    Vec2 start;
    bool takenByUi;
    bool turns;
};

void PrintTo(const TouchLookCase& c, std::ostream* os) { *os << c.name; }

class TouchLook : public DevicesTest, public ::testing::WithParamInterface<TouchLookCase> {};

TEST_P(TouchLook, OnlyDragsFromTheRightHalfOutsideControlsTurnTheView) {
    // The last argument is the screen width, so the halves meet at 500: a start at 800 can turn
    // the view and one at 200 cannot. A touch already taken by the UI is left out wherever it
    // starts.
    devices.touchBegan(0, GetParam().start, GetParam().takenByUi, 1000);
    devices.touchMoved(0, {10, 0});
    EXPECT_NEAR(input::lookDelta().x, GetParam().turns ? 2.0f : 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TouchLook,
                         ::testing::Values(TouchLookCase{"RightHalf", {800, 300}, false, true},
                                           TouchLookCase{"LeftHalf", {200, 300}, false, false},
                                           TouchLookCase{"OnAControl", {800, 300}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DevicesTest, OnlyTheFingerThatStartedTheLookTurnsIt) {
    devices.touchBegan(0, {800, 300}, false, 1000);
    devices.touchBegan(1, {900, 300}, false, 1000);
    // Finger 0 holds the look, so finger 1 moves nothing although it also began in the right half.
    devices.touchMoved(1, {10, 0});
    EXPECT_EQ(input::lookDelta().x, 0);
    devices.touchEnded(0);
    // Once its touch has ended, finger 0 has lost the look, and a late move from it is ignored.
    devices.touchMoved(0, {10, 0});
    EXPECT_EQ(input::lookDelta().x, 0);
}

TEST_F(DevicesTest, ReleaseAllLetsGoOfKeysAndSticks) {
    devices.keyChanged("W", true);
    devices.leftStick({1, 0});
    devices.releaseAll();
    // The axes are worked out per frame, so one more frame is needed before they can show that the
    // key and the stick were let go.
    devices.frame(0.016f);
    EXPECT_FALSE(input::key("W"));
    EXPECT_EQ(input::axis("Vertical"), 0);
    EXPECT_EQ(input::axis("Horizontal"), 0);
}

}  // namespace
