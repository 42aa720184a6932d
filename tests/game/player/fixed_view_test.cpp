// The developer's still view: once the level has settled the player stands at the point facing
// the way given, game time stops, the pause menu stays shut, and the HUD goes when asked.

#include "game/player/fixed_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/player/player_look.h"
#include "harness/game_harness.h"
#include "platform/time/clock.h"

namespace {

using game::FixedView;
using game::ViewPoint;
using platform::Vec3;
using testing_support::GameHarness;

// A ball falls through the frames so that stopped time shows; the HUD's menu starts open, as a
// window's lost focus leaves it.
const char* kLevel = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
  {"prefab": "player_rig", "position": [0, 1, 0]},
  {"name": "Ball", "position": [10, 30, 10],
   "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody", "mass": 1}]},
  {"name": "HUD", "children": [{"name": "MainMenu"}]}
]})";

class StillView : public ::testing::Test {
  protected:
    void start(ViewPoint point) {
        game.engine().addModule(std::make_unique<FixedView>(point));
        game.loadJson(kLevel);
    }
    ~StillView() override { platform::time::setScale(1); }
    platform::scene::Object& body() { return game.at("Player"); }
    GameHarness game;
};

void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
}

TEST_F(StillView, StandsThePlayerAtThePointOnceTheLevelHasSettledAndStopsTime) {
    start({{5, 0, -3}, 90, 20});
    game.step(FixedView::kSettleFrames - 1);
    EXPECT_GT(platform::time::scale(), 0) << "held before the level settled";
    game.step();
    // The capsule is 2 m tall and its middle is the body's origin: the feet stand on the point.
    expectNear(body().position(), {5, 1, -3}, "body");
    expectNear(body().forward(), {1, 0, 0}, "facing");
    EXPECT_NEAR(body().getComponent<game::PlayerLook>()->pitch, 20, 1e-3f);
    EXPECT_EQ(platform::time::scale(), 0);
    EXPECT_FALSE(game.at("HUD/MainMenu").activeSelf());
    EXPECT_TRUE(game.at("HUD").activeSelf());

    const Vec3 ball = game.at("Ball").position();
    game.at("HUD/MainMenu").setActive(true);
    game.step(30);
    expectNear(game.at("Ball").position(), ball, "the ball holds still");
    expectNear(body().position(), {5, 1, -3}, "body, later");
    EXPECT_FALSE(game.at("HUD/MainMenu").activeSelf()) << "the pause menu came back";
}

TEST_F(StillView, LeavesTheHudOutWhenAsked) {
    start({{0, 0, 0}, 0, 0, /*hud=*/false});
    game.step(FixedView::kSettleFrames);
    EXPECT_FALSE(game.at("HUD").activeSelf());
}

}  // namespace
