// The truck ride, the call notice, the hit flash and the anti-tunnelling body, on real physics.

#include <gtest/gtest.h>

#include <string>

#include "game/world/carCaller.h"
#include "game/world/dontGoThroughThings.h"
#include "game/world/trainHit.h"
#include "game/world/truck.h"
#include "game/world/trucktrigger.h"
#include "harness/game_harness.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/time/clock.h"

namespace {

using platform::Color;
using platform::Vec3;
using platform::physics::Rigidbody;
using testing_support::GameHarness;

// The tolerance holds for each axis on its own, not for the distance between the points; the
// default accepts a miss of 1 mm along x, y or z.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A truck turned so that its -z axis leads toward -x, its boarding volume on top, and the
// player waiting under "Rig" away from it. Gravity is off so only the ride moves the player.
std::string truckYard(float truckX, int carSpeed) {
    // The truck's box reaches up to y 1.5. The boarding volume's centre is at y 2.5 and its half
    // height is 1, so it begins exactly at that top. The player waits at z 40, far outside the
    // volume's 2 m half width, and boards when a test moves it there.
    return R"({"objects": [
  {"name": "Truck", "position": [)" + std::to_string(truckX) + R"(, 1, 0], "rotation": [0, 90, 0],
   "components": [{"type": "truck", "carSpeed": )" + std::to_string(carSpeed) + R"(},
     {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
     {"type": "BoxCollider", "size": [2, 1, 6]}],
   "children": [{"name": "Boarding", "position": [0, 1.5, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
     {"type": "trucktrigger", "truck": "Truck", "wall": "Gate", "sign": "Sign",
      "controller": "Joystick"}]}]},
  {"name": "Gate"}, {"name": "Sign"}, {"name": "Joystick"},
  {"name": "Rig", "position": [0, 0, 40], "children": [
    {"name": "Player", "tag": "Player", "components": [
      {"type": "CapsuleCollider", "height": 2, "radius": 0.5},
      {"type": "Rigidbody", "freezeRotation": true, "useGravity": false}]}]}
]})";
}

// The accessors look their objects up again on each call instead of keeping references, because
// boarding and hand-back move the player to another place in the tree.
class TruckRide : public ::testing::Test {
protected:
    // A frame is set to exactly one fixed step before the scene loads, so h.step(n) in these tests
    // counts physics steps.
    void load(float truckX, int carSpeed = 10) {
        h.dt = platform::time::kFixedStep;
        h.loadJson(truckYard(truckX, carSpeed));
        h.step(1);
    }
    game::truck& vehicle() { return h.component<game::truck>("Truck"); }
    game::trucktrigger& boarding() { return h.component<game::trucktrigger>("Truck/Boarding"); }
    // Boarding takes the player out from under "Rig", so a fixed path would miss it during the
    // ride. The rider is asked for first, and "Rig" is searched when there is none.
    platform::scene::Object& player() {
        return boarding().rider() ? *boarding().rider() : *h.find("Rig")->findChild("Player");
    }
    Rigidbody& body() { return *player().getComponent<Rigidbody>(); }
    // Puts the player in the boarding volume and lets one step see it.
    void walkIn() {
        // The body is put at the volume's centre wherever the truck is by now, so this also serves
        // for a second entry in the middle of a ride.
        body().setPosition(h.at("Truck/Boarding").position());
        h.step(1);
    }
    // Running out of time is not reported here, so a caller that needs the arrival must check it
    // or something that follows from it.
    void stepUntilArrivedOrSeconds(float seconds) {
        for (int i = 0; i < int(seconds / h.dt) && !vehicle().arrived(); ++i) h.step(1);
    }
    GameHarness h;
};

// Boarding is checked right after the entry step, then again after a second of driving, to show
// that the rider is carried and not just placed.
TEST_F(TruckRide, BoardingFreezesTheBodyRidesTheVolumeAndSwitchesOffTheThreeObjects) {
    load(-100);
    walkIn();
    EXPECT_EQ(vehicle().playerOnTruck, 1);
    EXPECT_TRUE(body().isKinematic);
    EXPECT_EQ(player().parent(), h.find("Truck/Boarding"));
    for (const char* off : {"Gate", "Sign", "Joystick"}) EXPECT_FALSE(h.at(off).activeSelf()) << off;
    expectNear(player().position() - h.at("Truck/Boarding").position(),
               game::trucktrigger::kBoardingOffset);

    // Taken after boarding, so the distance below counts the ride alone.
    const float x = h.at("Truck").position().x;
    h.stepSeconds(1.0f);
    // At 10 m/s a step of 0.02 s covers 0.2 m, so the tolerance of 0.25 m allows for one step more
    // or less.
    EXPECT_NEAR(h.at("Truck").position().x, x - 10, 0.25f) << "drives along its own -z, here -x";
    expectNear(player().position() - h.at("Truck/Boarding").position(),
               game::trucktrigger::kBoardingOffset, 0.01f);
}

// At speed the rider stays where boarding put it, relative to the volume, in every step.
TEST_F(TruckRide, AtTwentyMetresASecondTheRiderKeepsItsPlaceEveryStep) {
    // At 20 m/s the truck covers 0.4 m a step. A rider one step behind would miss its place by
    // that much, hundreds of times the 1 mm allowed.
    load(-100, 20);
    walkIn();
    ASSERT_NE(boarding().rider(), nullptr);
    for (int step = 0; step < 50; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        h.step(1);
        expectNear(player().position() - h.at("Truck/Boarding").position(),
                   game::trucktrigger::kBoardingOffset);
    }
}

TEST_F(TruckRide, ArrivalIsFinalAndHandsThePlayerBackOnce) {
    // This start is still short of the stop line, and the 3 s given below let the truck cover up
    // to 30 m.
    load(-170);
    walkIn();
    stepUntilArrivedOrSeconds(3);
    ASSERT_TRUE(vehicle().arrived());
    // One step beyond the arrival, so the checks do not depend on whether the hand-back falls in
    // the arrival step or the next one.
    h.step(1);
    const float stopX = h.at("Truck").position().x;
    // The truck drives toward smaller x, so it has crossed the line once x is at or below kStopX.
    // A step is 0.2 m long, so less than 0.5 m beyond the line means it stopped promptly.
    EXPECT_LE(stopX, game::truck::kStopX);
    EXPECT_GT(stopX, game::truck::kStopX - 0.5f);

    EXPECT_TRUE(boarding().handedBack());
    EXPECT_EQ(player().parent(), h.find("Rig"));
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(h.at("Joystick").activeSelf());
    EXPECT_FALSE(h.at("Gate").activeSelf()) << "the gate stays open";
    const Vec3 handedBackAt = player().position();
    EXPECT_LT(handedBackAt.x, -170) << "the player arrives with the truck";

    // The player walks about and back into the volume: nothing boards again.
    body().setPosition(handedBackAt + Vec3{0, 0, 10});
    // Steps spent 10 m outside the volume let the player count as gone, so that walking in again
    // is a fresh entry.
    h.step(2);
    walkIn();
    h.step(5);
    EXPECT_EQ(player().parent(), h.find("Rig"));
    EXPECT_FALSE(body().isKinematic);
    EXPECT_TRUE(h.at("Joystick").activeSelf());
    h.stepSeconds(1.0f);
    // Compared exactly: after arrival a second entry must not move the truck at all.
    EXPECT_EQ(h.at("Truck").position().x, stopX);
}

TEST_F(TruckRide, ReEnteringBeforeArrivalRunsBoardingAgainAndKeepsTheOriginalParent) {
    load(-100);
    walkIn();
    h.stepSeconds(0.2f);
    // Switched on by hand so that the second boarding leaves a trace: it has to switch the
    // joystick off again.
    h.at("Joystick").setActive(true);
    // 12 m to the side clears the volume while the truck is still far from its line.
    body().setPosition(player().position() + Vec3{0, 0, 12});
    h.step(2);
    walkIn();
    EXPECT_FALSE(h.at("Joystick").activeSelf());
    expectNear(player().position() - h.at("Truck/Boarding").position(),
               game::trucktrigger::kBoardingOffset);
    // The truck is near x -102 here, and 12 s at 10 m/s allow 120 m, more than it needs to reach
    // the line.
    stepUntilArrivedOrSeconds(12);
    h.step(1);
    // The second boarding finds the player already a child of the volume. Had it noted that parent
    // as the one to return to, the player would end under the truck instead of under "Rig".
    EXPECT_EQ(player().parent(), h.find("Rig"));
}

struct SpeedCase {
    const char* name;
    float startX;
    int carSpeed;
    float expectedMove;  // world x after one second of riding, minus the start
};

// Joins the yard and helpers of TruckRide with a test parameter, so the speed cases run on the
// same scene as the single tests.
class TruckSpeed : public TruckRide, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(TruckSpeed, MovesByItsSpeedOnlyBeforeTheLine) {
    load(GetParam().startX, GetParam().carSpeed);
    walkIn();
    const float x = h.at("Truck").position().x;
    h.stepSeconds(1.0f);
    EXPECT_NEAR(h.at("Truck").position().x - x, GetParam().expectedMove, 0.25f);
    // The mark stays at 1 in each case, even for the truck that starts past the line and has
    // already handed the player back.
    EXPECT_EQ(vehicle().playerOnTruck, 1);
}

// The truck faces -x, so the signs turn over: a speed of 6 gives a move of -6, and a speed of -4
// gives +4.
INSTANTIATE_TEST_SUITE_P(
    Rides, TruckSpeed,
    ::testing::Values(SpeedCase{"AlreadyPastTheLine", -185, 10, 0},
                      SpeedCase{"StandingStill", -100, 0, 0},
                      SpeedCase{"Reversing", -100, -4, 4}, SpeedCase{"Driving", -100, 6, -6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckRide, ATruckAlreadyPastTheLineHandsThePlayerStraightBack) {
    load(-185);
    walkIn();
    // Being past the line does not prevent boarding; the ride ends at once, and one step after the
    // entry the player must be free again.
    h.step(1);
    EXPECT_EQ(player().parent(), h.find("Rig"));
    EXPECT_FALSE(body().isKinematic);
}

// --- The call notice ---

const char* kCallYard = R"({"objects": [
  {"name": "Caller", "position": [0, 1, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [4, 3, 4]},
    {"type": "carCaller", "missionCall": "Notice"}]},
  {"name": "Notice", "active": false},
  {"name": "Player", "tag": "Player", "position": [0, 1, 20], "components": [
    {"type": "CapsuleCollider", "height": 2, "radius": 0.5},
    {"type": "Rigidbody", "freezeRotation": true, "useGravity": false}]},
  {"name": "Crate", "position": [0, 1, -20], "components": [
    {"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]}
]})";

// The crate and the player go in and out in turn, so each change of the notice can be put down to
// one of them.
TEST(CarCaller, ShowsTheNoticeWhileThePlayerStaysAndComesBackTheNextStep) {
    GameHarness h;
    h.dt = platform::time::kFixedStep;
    h.loadJson(kCallYard);
    h.step(1);
    auto& player = h.component<Rigidbody>("Player");
    auto& crate = h.component<Rigidbody>("Crate");

    // The crate enters while the player is still 20 m away, so a notice shown now could come from
    // the crate alone.
    crate.setPosition({0, 1, 0});
    h.step(2);
    EXPECT_FALSE(h.at("Notice").activeSelf()) << "only the player calls the truck";

    // One metre off centre, because the crate still stands in the middle; this is well within the
    // volume's 2 m half width.
    player.setPosition({1, 1, 0});
    h.step(1);
    EXPECT_TRUE(h.at("Notice").activeSelf());
    // Hidden by hand while the player stands still. Its return shows that staying inside brings
    // the notice up, not just the moment of entry.
    h.at("Notice").setActive(false);
    h.step(1);
    EXPECT_TRUE(h.at("Notice").activeSelf()) << "back at the next step inside";

    crate.setPosition({0, 1, -20});
    h.step(2);
    EXPECT_TRUE(h.at("Notice").activeSelf()) << "another body leaving changes nothing";
    player.setPosition({0, 1, 20});
    h.step(2);
    EXPECT_FALSE(h.at("Notice").activeSelf());
}

// --- The hit flash ---

// A static target with its own trigger volume, two damaging volumes (triggers on kinematic
// bodies, as a blast's is) and a harmless stone.

std::string flashYard(const char* color) {
    // The colour is pasted in as JSON text, so it must be a complete array such as "[1, 1, 1, 1]".
    // The other three bodies start at least 30 m from the target, clear of its volume.
    return std::string(R"({"objects": [
  {"name": "Target", "position": [0, 1, 0], "components": [
    {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
    {"type": "MeshRenderer", "color": )") + color + R"(}, {"type": "trainHit"}]},
  {"name": "Blast1", "tag": "hurt", "position": [0, 1, 30], "components": [
    {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
  {"name": "Blast2", "tag": "hurt", "position": [0, 1, 40], "components": [
    {"type": "SphereCollider", "radius": 0.5, "isTrigger": true},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]},
  {"name": "Stone", "position": [0, 1, 50], "components": [
    {"type": "SphereCollider", "radius": 0.5},
    {"type": "Rigidbody", "isKinematic": true, "useGravity": false}]}
]})";
}

class HitFlash : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        h.dt = platform::time::kFixedStep;
        h.loadJson(flashYard(GetParam()));
        h.step(1);
        // Read back from the renderer instead of parsed from the parameter, so the later
        // comparisons use the colour as the game holds it.
        before = color();
    }
    Color color() { return h.component<platform::render::MeshRenderer>("Target").color; }
    // Nothing is moved out again: a body entered earlier stays in the volume while the next one
    // comes in.
    void enter(const char* what) { h.at(what).setPosition({0, 1, 0}); }
    // Exact comparison is intended, since the colour given back must be the one from before the
    // flash and not something close to it.
    static bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

    GameHarness h;
    Color before;
    const Color red{1, 0, 0, 1};
};

TEST_P(HitFlash, OneHurtEntryFlashesRedForAFifthOfASecondAndGivesTheColourBack) {
    enter("Stone");
    h.step(2);
    EXPECT_TRUE(same(color(), before)) << "only a damaging volume flashes it";
    enter("Blast1");
    h.step(1);
    EXPECT_TRUE(same(color(), red));
    // The two checks fall 0.16 s and 0.24 s after the entry step, two steps of 0.02 s either side
    // of the fifth of a second.
    h.stepSeconds(0.16f);
    EXPECT_TRUE(same(color(), red));
    h.stepSeconds(0.08f);
    EXPECT_TRUE(same(color(), before));
}

TEST_P(HitFlash, TwoEntriesATenthApartEndAFifthAfterTheLaterOne) {
    enter("Blast1");
    h.step(1);
    // With the step that follows, the second entry comes about 0.12 s after the first, while the
    // target is still red.
    h.stepSeconds(0.1f);
    enter("Blast2");
    h.step(1);
    EXPECT_TRUE(same(color(), red));
    EXPECT_EQ(h.component<game::trainHit>("Target").flashesRunning(), 2);
    // About 0.26 s after the first entry but only 0.14 s after the second, so the first flash
    // ending must not give the colour back yet.
    h.stepSeconds(0.14f);  // past the end of the first flash
    EXPECT_TRUE(same(color(), red));
    h.stepSeconds(0.08f);  // past the end of the second
    // The second flash began on a red target. Giving back the colour found at that moment would
    // leave it red for good.
    EXPECT_TRUE(same(color(), before));
    EXPECT_EQ(h.component<game::trainHit>("Target").flashesRunning(), 0);
}

// The colour strings cannot serve as test names, so the index picks one. A third colour needs a
// name of its own, or two tests would both be called "Olive".
INSTANTIATE_TEST_SUITE_P(Colours, HitFlash,
                         ::testing::Values("[1, 1, 1, 1]", "[0.35, 0.55, 0.2, 1]"),
                         [](const auto& info) { return info.index == 0 ? "White" : "Olive"; });

// --- The anti-tunnelling body ---

constexpr int kWallLayer = 5;

// A box of half-extent 0.25 in front of a 2 cm wall at x = 5 on its own layer, which the
// simulation lets the box pass (so only the component can stop it). Gravity is off.
std::string wallYard(int layerMask) {
    // The box's front face starts at x 5.0, already inside the wall that spans 4.99 to 5.01, so
    // the two layers must not collide or the simulation would push it out. The wall's layer is
    // written as 5 here and must agree with kWallLayer.
    return R"({"objects": [
  {"name": "Floor", "position": [0, -5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "layer": 5, "position": [5, 1, 0], "scale": [0.02, 4, 4],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Box", "position": [4.75, 1, 0], "scale": [0.5, 0.5, 0.5], "components": [
    {"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false},
    {"type": "dontGoThroughThings", "layerMask": )" + std::to_string(layerMask) + R"(}]}
]})";
}

struct TunnelCase {
    const char* name;
    // Bit n stands for layer n, so 1 << kWallLayer selects the wall.
    int layerMask;
    float to;        // where the box is put, one step after resting at 4.75
    float expected;  // where it is after the component's step
};

// The layer switch is set outside the harness, before the test builds one, so it is put back
// afterwards to keep it from reaching later tests.
class ThinWall : public ::testing::TestWithParam<TunnelCase> {
protected:
    void SetUp() override { platform::physics::setLayerCollision(0, kWallLayer, false); }
    void TearDown() override { platform::physics::setLayerCollision(0, kWallLayer, true); }
};

TEST_P(ThinWall, AMoveOfMoreThanTheSmallestHalfExtentIsPulledBackShortOfTheWall) {
    GameHarness h;
    h.dt = platform::time::kFixedStep;
    h.loadJson(wallYard(GetParam().layerMask));
    // Lets the box rest at 4.75, so the component has that as the previous position from which the
    // coming move is measured.
    h.step(2);
    auto& guard = h.component<game::dontGoThroughThings>("Box");
    // The box is 0.5 wide, which gives 0.25; the partial extent is nine tenths of that, and the
    // square is what a squared move is compared with. The expected positions rest on these values,
    // so a wrong extent ends the test here.
    ASSERT_FLOAT_EQ(guard.minimumExtent, 0.25f);
    EXPECT_FLOAT_EQ(guard.partialExtent, 0.225f);
    EXPECT_FLOAT_EQ(guard.sqrMinimumExtent, 0.0625f);

    auto& box = h.component<Rigidbody>("Box");
    // Going to 5.05 is a move of 0.30, whose square 0.09 exceeds 0.0625, so the wall is looked
    // for. Going to 5.0 is a move of exactly 0.25, which does not exceed the extent and is left
    // alone.
    box.setPosition({GetParam().to, 1, 0});
    h.step(1);
    EXPECT_NEAR(box.position().x, GetParam().expected, 1e-3f);
    // The corrected place is remembered, not the one beyond the wall, so the next step's move is
    // measured from the near side.
    EXPECT_NEAR(guard.previousPosition.x, GetParam().expected, 1e-3f);
}

// The wall's near face is at 4.99; stopped short means 4.99 - 0.225.
INSTANTIATE_TEST_SUITE_P(
    Moves, ThinWall,
    ::testing::Values(
        TunnelCase{"ALittleMoreThanTheExtentIsStopped", 1 << kWallLayer, 5.05f, 4.765f},
        TunnelCase{"ExactlyTheExtentIsNotTested", 1 << kWallLayer, 5.0f, 5.0f},
        TunnelCase{"AnEmptyMaskNeverCorrects", 0, 5.05f, 5.05f},
        // The box's own layer is in the mask and the ray meets the box first; it looks past it.
        TunnelCase{"ItsOwnColliderIsNoWall", 1 << 0, 5.05f, 5.05f},
        TunnelCase{"BothLayersStopAtTheWallNotAtItself", (1 << 0) | (1 << kWallLayer), 5.05f,
                   4.765f}),
    [](const auto& info) { return std::string(info.param.name); });

// A body flung at 40 m/s moves 0.8 m a step, more than itself and the wall together: the
// simulation alone lets it through, the component keeps it on its side.
TEST(FlungBody, StaysOnItsSideOfAThinWallOnlyWithTheWallInItsMask) {
    // Mask 1 selects layer 0, where the wall is, as the scene names no other layer for it; mask 0
    // selects nothing and shows what happens without the component's help.
    for (int mask : {1, 0}) {
        GameHarness h;
        h.dt = platform::time::kFixedStep;
        h.loadJson(R"({"objects": [
  {"name": "Floor", "position": [0, -5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "position": [5, 1, 0], "scale": [0.1, 4, 4], "components": [{"type": "BoxCollider"}]},
  {"name": "Limb", "position": [0, 1, 0], "scale": [0.3, 0.3, 0.3], "components": [
    {"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false},
    {"type": "dontGoThroughThings", "layerMask": )" + std::to_string(mask) + R"(}]}]})");
        h.step(1);
        h.component<Rigidbody>("Limb").setVelocity({40, 0, 0});
        // Unhindered, the limb would travel 20 m in this time, so ending short of x 5 means it was
        // held back and not merely slow to arrive.
        h.stepSeconds(0.5f);
        const float x = h.component<Rigidbody>("Limb").position().x;
        if (mask) EXPECT_LT(x, 5) << "mask " << mask;
        else EXPECT_GT(x, 5) << "mask " << mask << ": the fault the component is for";
    }
}

}  // namespace
