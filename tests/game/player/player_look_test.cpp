// The look control: yaw on the body, pitch on the camera within ±80°, and when it holds still.

#include "game/player/player_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/input/input.h"
#include "platform/time/clock.h"

namespace {

using game::PlayerLook;
using platform::Vec2;
using platform::Vec3;
using testing_support::GameHarness;

// The weapon's MainMenu points at a plain, inactive object, so a test can open the menu just by
// activating it, without a HUD.
const char* kRig = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
  {"prefab": "player_rig", "position": [0, 1, 0],
   "overrides": {"Head/Camera": {"components": {"fire": {"MainMenu": "Menu"}}}}},
  {"name": "Menu", "active": false}
]})";

class Look : public ::testing::Test {
protected:
    Look() {
        game.loadJson(kRig);
        game.step();
    }
    // The turn is queued in the input state and used by the frame that follows, so each call
    // stands for one frame of looking.
    void look(Vec2 degrees) {
        platform::input::State::instance().addLook(degrees);
        game.step();
    }
    platform::scene::Object& body() { return game.at("Player"); }
    platform::scene::Object& camera() { return game.at("Player/Head/Camera"); }
    GameHarness game;
};

struct PitchCase {
    const char* name;
    std::vector<float> deltas;  // pitch turns, degrees, one per frame
    float pitch;                // expected
};

// The limit applies to the stored pitch after each frame, not just to the view. In the last case
// 200 stops at 80 and -30 then gives 50; a stored 200 would have left 170, and the camera still at
// the stop.
const PitchCase kPitchCases[] = {
    {"DownWithinRange", {30}, 30},
    {"DownStopsAtEighty", {50, 50}, 80},
    {"UpStopsAtMinusEighty", {-300}, -80},
    {"BackFromTheStop", {200, -30}, 50},
};

class LookPitch : public Look, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(LookPitch, TurnsTheCameraWithinTheRange) {
    for (float d : GetParam().deltas) look({0, d});
    const float expected = GetParam().pitch;
    EXPECT_NEAR(game.component<PlayerLook>("Player").pitch, expected, 1e-3f);
    const Vec3 f = camera().forward();
    // Pitch 30 gives -sin(30°) = -0.5, so the forward vector tips downwards.
    EXPECT_NEAR(f.y, -std::sin(expected * platform::kDegToRad), 1e-3f) << "positive looks down";
    EXPECT_NEAR(body().forward().z, 1, 1e-4f) << "pitch leaves the body upright";
}

INSTANTIATE_TEST_SUITE_P(Cases, LookPitch, ::testing::ValuesIn(kPitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Look, YawTurnsTheBodySoTheWalkerFollowsTheView) {
    // A quarter turn takes the body's forward from +z to +x. The pitch of 20 is added to show that
    // it does not tilt the body.
    look({90, 20});
    const Vec3 f = body().forward();
    EXPECT_NEAR(f.x, 1, 1e-4f);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(camera().localEulerAngles().y, 0, 1e-3f) << "the camera keeps no yaw of its own";

    game.setAxis("Vertical", 1);
    const Vec3 start = body().position();
    game.stepSeconds(0.5f);
    game.setAxis("Vertical", 0);
    // Half a second at the walker's 8 m/s is about 4 m, so 3 leaves room for starting up. Motion
    // along x with z unchanged proves that the walker uses the turned body.
    EXPECT_GT(body().position().x - start.x, 3);
    EXPECT_NEAR(body().position().z, start.z, 0.05f);
}

TEST_F(Look, HoldsStillWhileTimeStandsOrTheMenuIsOpen) {
    const Vec3 before = body().forward();
    platform::time::setScale(0);
    look({45, 30});
    platform::time::setScale(1);
    EXPECT_NEAR(body().forward().x, before.x, 1e-5f);

    game.at("Menu").setActive(true);
    look({45, 30});
    EXPECT_NEAR(body().forward().x, before.x, 1e-5f);
    // Both held looks carried a pitch of 30, so zero here covers the stopped clock as well as the
    // open menu.
    EXPECT_FLOAT_EQ(game.component<PlayerLook>("Player").pitch, 0);

    game.at("Menu").setActive(false);
    look({45, 0});
    // A turn of 45 degrees gives sin(45°) = 0.71, so control is back once the menu closes.
    EXPECT_GT(body().forward().x, 0.5f);
}

}  // namespace
