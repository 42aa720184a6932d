// The walker on real physics: movement from the joystick and the axes, the ground test and the
// landing sound, jumps, surface kinds, the out-of-bounds reset, and the Training ground.

#include "game/player/fps_walker_enhanced.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/player/selector_movement.h"
#include "harness/game_harness.h"
#include "platform/audio/audio.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/clock.h"

namespace {

using game::FPSWalkerEnhanced;
using platform::Vec3;
using testing_support::GameHarness;

// The rig on a wide grass floor (top at y = 0), a concrete pad and an untagged pad (tops at
// y = 0 too, away from the start), an out-of-bounds trigger and another trigger, and a
// joystick 200 x 100 canvas units.
const char* kWorld = R"({"objects": [
  {"name": "Grass", "tag": "grass", "position": [0, -0.5, 0], "scale": [80, 1, 80],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Concrete", "tag": "concrete", "position": [20, 4.5, 20], "scale": [6, 1, 6],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Plain", "position": [-20, 4.5, 20], "scale": [6, 1, 6],
   "components": [{"type": "BoxCollider"}]},
  {"name": "OutOfBounds", "tag": "wallno", "position": [20, 1, -20], "scale": [4, 2, 4],
   "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "OtherVolume", "tag": "hurt", "position": [-20, 1, -20], "scale": [4, 2, 4],
   "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"prefab": "player_rig", "position": [0, 1, 0],
   "overrides": {".": {"components": {"FPSWalkerEnhanced": {"movement": "HUD/Joystick"}}}}},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Joystick", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]},
      {"type": "Image"}, {"type": "SelectorMovement", "playerFPS": "Player"}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}
]})";

// Each test gets a fresh world that has already run one frame, so the components have started, and
// an empty sound record, so a count from played() covers only what the test itself causes.
class Walker : public ::testing::Test {
protected:
    Walker() {
        // With the frame as long as the physics step, game.step() moves the simulation by exactly
        // one step. The velocity checks after a single frame rely on this.
        game.dt = platform::time::kFixedStep;  // one physics step per frame
        game.loadJson(kWorld);
        game.step();
        platform::audio::clearRecorded();
    }
    platform::scene::Object& body() { return game.at("Player"); }
    FPSWalkerEnhanced& walker() { return game.component<FPSWalkerEnhanced>("Player"); }
    platform::physics::Rigidbody& rigidbody() {
        return game.component<platform::physics::Rigidbody>("Player");
    }
    int played(const std::string& clip) {
        int n = 0;
        // The comparison yields 0 or 1, so n counts the matching clips started since the last
        // clearRecorded().
        for (auto& s : platform::audio::recorded()) n += s.clip == clip;
        return n;
    }
    // Drops the body from `height` metres above (x, z) and lets it settle.
    void dropAt(float x, float y, float z) {
        // y is the world height of the body's centre, not a distance above the surface below it.
        body().setPosition({x, y, z});
        // Without this, speed left from an earlier jump or fall would carry into the drop; the
        // two-jump test calls dropAt while the body is still rising.
        rigidbody().setVelocity({});
        game.stepSeconds(1.5f);
    }
    GameHarness game;
};

struct MoveCase {
    const char* name;
    float horizontal, vertical;  // axes
    // False sends no drag at all, which is a different case from a drag to the centre at (0, 0).
    bool useJoystick;
    // The container's edge lies at 0.5, so 0.9 and 1.5 are points outside it.
    float stickX, stickY;  // drag point, fractions of the container from its centre
    float yaw;             // degrees the body faces
    // Given along the world axes, after the yaw is applied. Only x and z are compared; height has
    // its own check.
    Vec3 velocity;         // expected metres per second
};

// 8 / 1.414 is about 5.66, the share each axis gets of the full 8 m/s on a diagonal.
const float kDiag = 8 / std::sqrt(2.0f);

// Expected speeds are the input times 8 m/s. The joystick writes its vertical value into both y
// and z before limiting the length to 1: a drag to 0.9 gives (0, 0.9, 0.9), length 1.27, so z
// shrinks to 0.707 and the speed to 5.66. The point (0.25, -0.4) has length 0.62 and stays as it
// is, giving 2 and -3.2. A yaw of 90 degrees turns the body's +z into the world's +x.
const MoveCase kMoveCases[] = {
    {"AxisForward", 0, 1, false, 0, 0, 0, {0, 0, 8}},
    {"AxisSideways", -1, 0, false, 0, 0, 0, {-8, 0, 0}},
    {"AxisHalf", 0.5f, 0, false, 0, 0, 0, {4, 0, 0}},
    {"AxisDiagonalClampedToOne", 1, 1, false, 0, 0, 0, {kDiag, 0, kDiag}},
    {"AxisInTheBodysFrame", 0, 1, false, 0, 0, 90, {8, 0, 0}},
    {"JoystickStraightUpStopsAtOneOverRootTwo", 0, 0, true, 0, 0.9f, 0, {0, 0, kDiag}},
    {"JoystickSidewaysBeyondTheEdge", 0, 0, true, 1.5f, 0, 0, {8, 0, 0}},
    {"JoystickInsideTheContainer", 0, 0, true, 0.25f, -0.4f, 0, {2, 0, -3.2f}},
    {"JoystickWinsOverTheAxes", 1, 0, true, 0, 0.4f, 0, {0, 0, 3.2f}},
    {"JoystickAtItsCentreLeavesTheAxes", 0, -1, true, 0, 0, 0, {0, 0, -8}},
};

class WalkerMoves : public Walker, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(WalkerMoves, AtMovespeedForAFullDeflection) {
    const MoveCase& c = GetParam();
    body().setEulerAngles({0, c.yaw, 0});
    game.setAxis("Horizontal", c.horizontal);
    game.setAxis("Vertical", c.vertical);
    // The drag is not released, so the stick keeps its direction through all the frames that
    // follow.
    if (c.useJoystick) game.drag("HUD/Joystick", c.stickX, c.stickY);
    const Vec3 start = body().position();
    const int frames = 50;
    game.step(frames);
    // The mean runs from the very first frame, so a late start shows up: losing one frame of 50 at
    // 8 m/s gives 7.84, outside the 0.05 tolerance.
    const Vec3 moved = (body().position() - start) / (frames * game.dt);
    EXPECT_NEAR(moved.x, c.velocity.x, 0.05f);
    EXPECT_NEAR(moved.z, c.velocity.z, 0.05f);
    EXPECT_NEAR(body().position().y, 1, 0.02f) << "walks on the floor";
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkerMoves, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The body is lifted clear of the floor while time stands still. It must neither fall nor walk,
// yet the ground flag and landed must change, which shows that the ground test does not depend on
// scaled time.
TEST_F(Walker, StandsStillWithTheTimeScaleAtZeroButStillTestsTheGround) {
    platform::time::setScale(0);
    game.setAxis("Vertical", 1);
    body().setPosition({0, 4, 0});
    game.step(5);
    // Exact equality is intended, since even a tiny drift would mean that a physics step or a
    // walking move got through.
    EXPECT_EQ(body().position(), (Vec3{0, 4, 0}));
    EXPECT_FALSE(walker().IsGrounded);
    EXPECT_EQ(walker().landed, 1);
    // The checks above are EXPECT, which does not leave the test on failure, so this line still
    // restores the scale.
    platform::time::setScale(1);
}

// Halving the capsule's height would make a fresh measurement 0.5, so a value still at 1 shows
// that the length is not taken again.
TEST_F(Walker, GroundRayLengthIsMeasuredOnceAtStart) {
    EXPECT_FLOAT_EQ(walker().DisstanceToTheGround, 1);  // capsule 2 m high
    game.component<platform::physics::CapsuleCollider>("Player").height = 1;
    game.step(10);
    EXPECT_FLOAT_EQ(walker().DisstanceToTheGround, 1);
}

TEST_F(Walker, LandingSoundPlaysOnceOnTheFirstGroundedFrameAfterAFall) {
    game.step(10);
    EXPECT_TRUE(walker().IsGrounded);
    EXPECT_EQ(played("landing"), 0) << "a body that starts on the ground plays no landing";

    // The centre goes 2 m above its standing height of 1. One frame is enough to clear IsGrounded
    // and set landed to 1, the state in which the next ground contact plays the sound.
    body().setPosition({0, 3, 0});
    game.step();
    EXPECT_FALSE(walker().IsGrounded);
    EXPECT_EQ(walker().landed, 1);
    game.stepSeconds(1.5f);
    EXPECT_TRUE(walker().IsGrounded);
    EXPECT_EQ(walker().landed, 0);
    // ASSERT, because the loop below would check nothing if no landing had been recorded.
    ASSERT_EQ(played("landing"), 1);
    for (auto& s : platform::audio::recorded())
        if (s.clip == "landing") {
            EXPECT_FLOAT_EQ(s.volume, 0.7f);
            EXPECT_EQ(s.source, "Player");
        }
}

// Both calls come before the next frame, so the second still finds the body grounded and adds its
// own impulse and its own sound.
TEST_F(Walker, TwoJumpsInTheGroundedWindowAddUp) {
    walker().JumpNow();
    game.step();
    // Read after one step, so it already contains one step of gravity. The double jump is read at
    // the same moment, which makes the difference between the two exactly one impulse, 5 m/s.
    const float single = rigidbody().velocity().y;
    EXPECT_GT(single, 4.5f);  // 5 m/s from the impulse on a 1 kg body, less one step of gravity

    dropAt(0, 1, 0);
    // Drops the sounds of the first jump and its landing, so the count of two belongs to the pair
    // below.
    platform::audio::clearRecorded();
    walker().JumpNow();
    walker().JumpNow();
    game.step();
    EXPECT_NEAR(rigidbody().velocity().y, single + 5, 0.05f);
    EXPECT_EQ(played("jump"), 2);
}

TEST_F(Walker, JumpInTheAirDoesNothing) {
    body().setPosition({0, 6, 0});
    // The ground test needs a frame to notice the move; before it, the body would still count as
    // grounded and the jump would go through.
    game.step();
    ASSERT_FALSE(walker().IsGrounded);
    platform::audio::clearRecorded();
    const float before = rigidbody().velocity().y;
    walker().JumpNow();
    game.step();
    // Gravity alone lowers the speed during this step, while an accepted jump would have raised it
    // by about 5.
    EXPECT_LT(rigidbody().velocity().y, before);
    EXPECT_EQ(played("jump"), 0);
}

// The order matters: the untagged pad comes right after concrete, so keeping 1 can be told apart
// from falling back to 0, the starting kind.
TEST_F(Walker, SurfaceKindFollowsTaggedContactsOnly) {
    EXPECT_EQ(walker().groundNumber, 0);
    // The pad's top is at 4.5 + 0.5 = 5 and the body stands with its centre 1 m higher, at 6, so
    // starting from 7 it falls 1 m.
    dropAt(20, 7, 20);
    EXPECT_EQ(walker().groundNumber, 1) << "concrete";
    dropAt(-20, 7, 20);
    EXPECT_EQ(walker().groundNumber, 1) << "an untagged surface keeps the last kind";
    dropAt(0, 3, 0);
    EXPECT_EQ(walker().groundNumber, 0) << "grass";
}

TEST_F(Walker, OutOfBoundsVolumePutsTheBodyBackAtItsFixedPoint) {
    // A facing other than zero, so that a reset which also cleared the rotation would be noticed.
    body().setEulerAngles({0, 30, 0});
    body().setPosition({-20, 1, -20});  // another trigger: nothing happens
    game.step(3);
    EXPECT_NEAR(body().position().x, -20, 1e-3f);
    EXPECT_NEAR(body().position().z, -20, 1e-3f);

    body().setPosition({20, 1, -20});
    // One step is enough for the contact to move the body, so it is checked before it can fall far
    // from the height of 2.
    game.step();
    const Vec3 p = body().position();
    EXPECT_NEAR(p.x, -8, 0.05f);
    EXPECT_NEAR(p.z, -22, 0.05f);
    EXPECT_NEAR(p.y, 2, 0.05f);
    EXPECT_NEAR(body().eulerAngles().y, 30, 0.01f) << "the facing is kept";
}

TEST(TrainingScene, LoadsAndThePlayerStandsOnItsGround) {
    GameHarness game;
    game.load("Training");
    game.stepSeconds(2);
    auto& body = game.at("Player");
    auto& walker = game.component<FPSWalkerEnhanced>("Player");
    EXPECT_NEAR(body.position().y, 1, 0.05f);
    EXPECT_TRUE(walker.IsGrounded);
    EXPECT_EQ(walker.groundNumber, 0);
    EXPECT_EQ(walker.movement.get(), game.at("HUD/Joystick").getComponent<game::SelectorMovement>());

    // Solid ground under the point the out-of-bounds volumes send the player back to.
    platform::physics::RaycastHit hit;
    // The ray starts at height 2 and reaches down to -1, so it crosses the expected ground at 0.
    // ASSERT, since the hit point means something only after a hit.
    ASSERT_TRUE(platform::physics::raycast({{-8, 2, -22}, {0, -1, 0}}, 3, hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);

    // The joystick walks the player forward.
    const Vec3 start = body.position();
    // Half deflection gives (0, 0.5, 0.5), length 0.71, which needs no limiting. That is 4 m/s, so
    // about 4 m in the second below, against a threshold of 3.
    game.drag("HUD/Joystick", 0, 0.5f);
    game.stepSeconds(1);
    game.release("HUD/Joystick");
    EXPECT_GT(body.position().z - start.z, 3);
}

}  // namespace
