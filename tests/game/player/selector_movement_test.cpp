// The on-screen joystick: drag mapping onto the container, the knob, release, and footsteps.

#include "game/player/selector_movement.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/player/fps_walker_enhanced.h"
#include "harness/game_harness.h"
#include "platform/audio/audio.h"
#include "platform/random/random.h"
#include "platform/ui/rect_transform.h"

namespace {

using game::SelectorMovement;
using platform::Vec3;
using testing_support::GameHarness;

// A walker body without physics and a joystick 200 x 100 canvas units that plays footsteps.
const char* kJoystick = R"({"objects": [
  {"name": "Body", "components": [{"type": "FPSWalkerEnhanced"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Joystick", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "AudioSource", "spatialBlend": 0},
      {"type": "SelectorMovement", "playerFPS": "Body", "FStepSource": "HUD/Joystick",
       "FStepSounds": ["step_grass_1", "step_grass_2", "step_concrete_1", "step_concrete_2",
                       "step_concrete_3", "step_concrete_4"]}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [40, 40]},
                                                  {"type": "Image"}]}]}]}
]})";

class Joystick : public ::testing::Test {
protected:
    Joystick() {
        // Frames of a hundredth of a second let the footstep tests stop just before and just after
        // a step is due.
        game.dt = 0.01f;
        game.loadJson(kJoystick);
        game.step();
        platform::audio::clearRecorded();
    }
    SelectorMovement& stick() { return game.component<SelectorMovement>("HUD/Joystick"); }
    platform::Vec2 knob() {
        return game.component<platform::ui::RectTransform>("HUD/Joystick/Knob").anchoredPosition;
    }
    // Keeps only sounds from the joystick's own source, so anything another object plays does not
    // count as a footstep.
    std::vector<platform::audio::RecordedSound> steps() {
        std::vector<platform::audio::RecordedSound> out;
        for (auto& s : platform::audio::recorded())
            if (s.source == "HUD/Joystick") out.push_back(s);
        return out;
    }
    GameHarness game;
};

struct DragCase {
    const char* name;
    float fx, fy;    // fractions of the container's size from its centre
    // The vertical value appears twice, in y and in z; the walker uses z as forward.
    Vec3 direction;  // expected InputDirection
};

// The square root of one half, the largest vertical value possible once y and z share a length of
// 1.
const float kRootHalf = 0.70710678f;

// The length counts the vertical twice. At the top edge (0, 0.5, 0.5) has length 0.71 and is left
// alone; at 0.9 the length is 1.27, so both parts become 0.9 / 1.27 = 0.707, and dragging further
// up changes nothing. Sideways there is one part only, so it can reach a full 1.
const DragCase kDragCases[] = {
    {"InsideTheContainer", 0.25f, -0.4f, {0.25f, -0.4f, -0.4f}},
    {"AtTheTopEdgeNoScaling", 0, 0.5f, {0, 0.5f, 0.5f}},
    {"StraightUpAboveOneOverRootTwo", 0, 0.9f, {0, kRootHalf, kRootHalf}},
    {"FarStraightUp", 0, 3, {0, kRootHalf, kRootHalf}},
    {"SidewaysBeyondTheRightEdge", 1.5f, 0, {1, 0, 0}},
    {"SidewaysBeyondTheLeftEdge", -2, 0, {-1, 0, 0}},
};

class JoystickDrag : public Joystick, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, MapsThePointOntoTheContainerAndPlacesTheKnob) {
    const DragCase& c = GetParam();
    game.drag("HUD/Joystick", c.fx, c.fy);
    const Vec3 d = stick().InputDirection;
    EXPECT_NEAR(d.x, c.direction.x, 1e-4f);
    EXPECT_NEAR(d.y, c.direction.y, 1e-4f);
    EXPECT_NEAR(d.z, c.direction.z, 1e-4f);
    // Holds for all cases, with a small allowance for rounding when the vector is scaled to length
    // 1.
    EXPECT_LE(d.length(), 1 + 1e-5f);
    // Half the container's size per unit: 100 wide, 50 high.
    EXPECT_NEAR(knob().x, c.direction.x * 100, 1e-2f);
    // The knob follows the limited direction, not the finger: at 0.9 it stops at 0.707 * 50, about
    // 35, while the first case puts it at -0.4 * 50 = -20.
    EXPECT_NEAR(knob().y, c.direction.y * 50, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cases, JoystickDrag, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Joystick, StartsAtRestAndReleaseReturnsThere) {
    EXPECT_EQ(stick().InputDirection, Vec3{});
    // The scene text sets neither image reference, so the component must find them itself: its own
    // image as the container and its child's as the knob.
    EXPECT_EQ(stick().jsContainer.get(), game.at("HUD/Joystick").getComponent<platform::ui::Image>());
    EXPECT_EQ(stick().joystick.get(), game.at("HUD/Joystick/Knob").getComponent<platform::ui::Image>());
    game.drag("HUD/Joystick", 0.3f, 0.2f);
    game.drag("HUD/Joystick", -0.1f, 0.1f);  // a later drag replaces the direction
    EXPECT_NEAR(stick().InputDirection.x, -0.1f, 1e-4f);
    game.release("HUD/Joystick");
    EXPECT_EQ(stick().InputDirection, Vec3{});
    EXPECT_EQ(knob(), (platform::Vec2{0, 0}));
}

// At 0.54 s nothing may have played; at 0.56 s the first step has. Another 0.55 s brings the total
// to 1.11 s, just past the second step at 1.10 s.
TEST_F(Joystick, FirstStepComesAfterFiftyFiveHundredthsThenOnThatPeriod) {
    game.press("HUD/Joystick");
    game.stepSeconds(0.54f);
    EXPECT_TRUE(steps().empty());
    game.stepSeconds(0.02f);
    EXPECT_EQ(steps().size(), 1u);
    game.stepSeconds(0.55f);
    EXPECT_EQ(steps().size(), 2u);
    game.release("HUD/Joystick");
    // Two seconds would hold three more steps if the timer were still running.
    game.stepSeconds(2);
    EXPECT_EQ(steps().size(), 2u) << "release stops the steps";
}

// The extra second passes the 0.55 s mark, so a step left pending by the press would be heard.
TEST_F(Joystick, PressShorterThanOneStepPlaysNothing) {
    game.press("HUD/Joystick");
    game.stepSeconds(0.4f);
    game.release("HUD/Joystick");
    game.stepSeconds(1);
    EXPECT_TRUE(steps().empty());
}

struct SurfaceCase {
    const char* name;
    int groundNumber;
    // Must list the surface's whole set of clips, since the test also fails when one of them never
    // comes up.
    std::set<std::string> clips;  // empty: silent
};

const SurfaceCase kSurfaceCases[] = {
    {"Grass", 0, {"step_grass_1", "step_grass_2"}},
    {"Concrete", 1, {"step_concrete_1", "step_concrete_2", "step_concrete_3", "step_concrete_4"}},
    {"UnknownKindIsSilent", 2, {}},
};

class JoystickSteps : public Joystick, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(JoystickSteps, PickClipsOfTheSurfaceAtRandomVolumes) {
    const SurfaceCase& c = GetParam();
    // A fixed seed makes the draws the same in each run, so the check that all clips appear cannot
    // fail by chance from one run to the next.
    platform::random::seed(7);
    // The joystick learns the surface from the walker its playerFPS names. This body has no
    // physics, so no ground contact overwrites the number.
    game.component<game::FPSWalkerEnhanced>("Body").groundNumber = c.groundNumber;
    const int calls = 60;
    // Calls the step directly, without a press or the wait between steps, so 60 draws need no game
    // time.
    for (int i = 0; i < calls; ++i) stick().footStepSound();
    auto played = steps();
    if (c.clips.empty()) {
        EXPECT_TRUE(played.empty());
        return;
    }
    // One sound per call: a silent or doubled step would change the count.
    ASSERT_EQ(played.size(), size_t(calls));
    std::set<std::string> seen;
    for (auto& s : played) {
        EXPECT_TRUE(c.clips.count(s.clip)) << s.clip;
        EXPECT_GE(s.volume, 0.2f);
        EXPECT_LE(s.volume, 0.9f);
        seen.insert(s.clip);
    }
    // Comparing whole sets catches a clip that is never chosen, which the check inside the loop
    // cannot see.
    EXPECT_EQ(seen, c.clips) << "every clip of the surface comes up";
}

INSTANTIATE_TEST_SUITE_P(Surfaces, JoystickSteps, ::testing::ValuesIn(kSurfaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
