// Efrîn's five levels: every start stands on ground with the fighters on the navigation mesh,
// and an explosive fighter's blast does what it should. The autoplay wins each level
// (autoplay_levels_test.cpp).

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/base/scene_names.h"
#include "game/player/fire.h"
#include "game/player/fps_walker_enhanced.h"
#include "game/player/player_look.h"
#include "game/world/enemy.h"
#include "game/world/truck.h"
#include "game/world/trucktrigger.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"
#include "platform/random/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/spawn.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace {

using game::ProgressKeys;
using platform::Vec3;

// The city of levels 16 to 20; its number is also its scene's build index.
const int kEfrin = testing_support::cityOf(16).city;
const int kEfrinBuildIndex = kEfrin;

// --- Starts ---

std::vector<game::LevelRow> efrinLevels() {
    std::vector<game::LevelRow> rows;
    for (const game::LevelRow& row : testing_support::everyLevelRow())
        if (row.city == kEfrin) rows.push_back(row);
    return rows;
}

class EfrinStart : public ::testing::TestWithParam<game::LevelRow> {};

TEST_P(EfrinStart, StandsOnGroundAfterFourSecondsWithEveryFighterOnTheMesh) {
    const game::LevelRow& c = GetParam();
    testing_support::GameHarness game;
    game.prefs().setInt(ProgressKeys::levelCity, kEfrin);
    game.prefs().setInt(ProgressKeys::levelClick, c.level);
    game.load(kEfrinBuildIndex);
    game.stepSeconds(4.0f);

    auto* body = game.scene().findWithTag("Player");
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->getComponent<game::FPSWalkerEnhanced>()->IsGrounded);
    Vec3 at = body->position();
    EXPECT_NEAR(at.x, c.position.x, 0.3f);
    EXPECT_NEAR(at.z, c.position.z, 0.3f);
    platform::physics::RaycastHit ground;
    ASSERT_TRUE(platform::physics::raycast({at, {0, -1, 0}}, 4, ground));
    EXPECT_EQ(ground.body, nullptr) << "static ground, not " << ground.object->path();

    auto* nav = platform::nav::NavModule::current();
    ASSERT_TRUE(nav && nav->hasMesh());
    Vec3 onMesh;
    EXPECT_TRUE(nav->nearestPoint(ground.point, onMesh, {0.6f, 0.5f, 0.6f}));

    auto& section = game.at("Enemies/Enemies" + std::to_string(c.enemySection + 1));
    EXPECT_TRUE(section.activeSelf());
    int fighters = 0;
    std::set<int> kinds;  // stateMake: standing, lying, explosive
    for (const auto& child : section.children()) {
        if (child->name().rfind("Fighter", 0) != 0) continue;
        ++fighters;
        if (auto* e = child->getComponent<game::enemy>()) kinds.insert(e->stateMake);
        EXPECT_TRUE(nav->nearestPoint(child->position(), onMesh, {0.6f, 0.6f, 0.6f}))
            << child->name();
    }
    EXPECT_GE(fighters, c.isisInLevel) << "enough fighters to win the level";
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3})) << "all three kinds";
    int ammo = 0, vests = 0;
    for (const auto& child : section.children()) {
        ammo += child->compareTag("cartridge");
        vests += child->compareTag("vest");
    }
    EXPECT_GE(ammo, 1);
    EXPECT_GE(vests, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryStart, EfrinStart, ::testing::ValuesIn(efrinLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// On the truck the joystick is switched off, and the keyboard does not walk the rider off the
// bed either: the ride carries the player, nothing else moves it.
TEST(EfrinTruck, TheKeyboardDoesNotWalkARiderOffTheTruck) {
    testing_support::GameHarness game;
    game.prefs().setInt(ProgressKeys::levelCity, kEfrin);
    game.prefs().setInt(ProgressKeys::levelClick, 19);
    game.load(kEfrinBuildIndex);
    game.step(5);
    auto& boarding = game.component<game::trucktrigger>("Props/Prop7/Truck/Boarding");
    auto* body = game.scene().findWithTag("Player");
    // Moving the body only places it; the trigger notices the overlap in a later step. The loop
    // below therefore allows up to 60 steps and stops as soon as there is a rider.
    body->getComponent<platform::physics::Rigidbody>()->setPosition(game.at("Props/Prop7/Truck/Boarding").position());
    for (int i = 0; i < 60 && !boarding.rider(); ++i) game.step(1);
    ASSERT_NE(boarding.rider(), nullptr) << "the player did not board";
    // Measured relative to the parent, because the truck drives on during the second that follows:
    // a world position would change with the ride even if the rider stood still.
    const Vec3 onBed = body->localPosition();
    game.setAxis("Vertical", 1);
    game.setAxis("Horizontal", 1);
    game.stepSeconds(1.0f);
    game.setAxis("Vertical", 0);
    game.setAxis("Horizontal", 0);
    EXPECT_LT(distance(body->localPosition(), onBed), 0.05f) << "walked on the truck's bed";
}

// The rider and its view (the camera, a grandchild of the player) keep the place boarding
// gave them on the truck in every frame of the ride, however many physics steps a frame holds,
// and the physics world moves the rider's body along with the truck in the same step.
struct RideCase {
    const char* name;
    int carSpeed;        // the scene's truck drives at 10 m/s
    float frameSeconds;  // 0: frames of varying length
};

class EfrinRide : public ::testing::TestWithParam<RideCase> {};

TEST_P(EfrinRide, TheRiderAndItsViewKeepTheirPlaceOnTheTruckEveryFrame) {
    const RideCase& c = GetParam();
    testing_support::GameHarness game;
    game.prefs().setInt(ProgressKeys::levelCity, kEfrin);
    game.prefs().setInt(ProgressKeys::levelClick, 19);
    game.load(kEfrinBuildIndex);
    game.step(5);
    auto& vehicle = game.component<game::truck>("Props/Prop7/Truck");
    vehicle.carSpeed = c.carSpeed;
    auto& boarding = game.component<game::trucktrigger>("Props/Prop7/Truck/Boarding");
    platform::scene::Object& volume = game.at("Props/Prop7/Truck/Boarding");
    platform::scene::Object* player = game.scene().findWithTag("Player");
    auto* body = player->getComponent<platform::physics::Rigidbody>();
    body->setPosition(volume.position());
    for (int i = 0; i < 60 && !boarding.rider(); ++i) game.step(1);
    ASSERT_NE(boarding.rider(), nullptr) << "the player did not board";
    platform::scene::Object* head = player->findChild("Head");
    platform::scene::Object* eye = head ? head->findChild("Camera") : nullptr;
    ASSERT_NE(eye, nullptr);
    const Vec3 eyeOnTruck = eye->position() - volume.position();
    const Vec3 truckVelocity = vehicle.object().rotation() * Vec3{0, 0, -float(c.carSpeed)};

    auto& world = *platform::physics::World::current();
    const long boardedAfter = world.stepCount();
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> varying(0.005f, 0.1f);
    for (int frame = 0; frame < 4000; ++frame) {
        game.dt = c.frameSeconds > 0 ? c.frameSeconds : varying(rng);
        const long stepsBefore = world.stepCount();
        game.step(1);
        // The arrival step hands the player back; the ride is what is checked here.
        if (vehicle.arrived()) break;
        SCOPED_TRACE("frame " + std::to_string(frame) + " at x " +
                     std::to_string(volume.position().x));
        const Vec3 rider = player->position() - volume.position();
        EXPECT_LT(distance(rider, game::trucktrigger::kBoardingOffset), 1e-3f)
            << "rider at (" << rider.x << ", " << rider.y << ", " << rider.z << ") from the volume";
        EXPECT_LT(distance(eye->position() - volume.position(), eyeOnTruck), 1e-3f)
            << "the view lags";
        // The first step after boarding makes the body kinematic where it stands: no move yet.
        if (world.stepCount() > stepsBefore && world.stepCount() > boardedAfter + 1) {
            EXPECT_LT(distance(body->velocity(), truckVelocity), 0.01f)
                << "the body lags its parent";
        }
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(vehicle.arrived()) << "the ride did not end";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, EfrinRide,
                         ::testing::Values(RideCase{"AtSixtyFrames", 10, 1.0f / 60},
                                           RideCase{"OneStepAFrame", 10, 0.02f},
                                           RideCase{"TwoStepsAFrame", 10, 0.04f},
                                           RideCase{"SixStepsAFrame", 10, 0.12f},
                                           RideCase{"VaryingFrames", 10, 0},
                                           RideCase{"TwiceAsFastAtSixtyFrames", 20, 1.0f / 60},
                                           RideCase{"TwiceAsFastSixStepsAFrame", 20, 0.12f},
                                           RideCase{"TwiceAsFastVaryingFrames", 20, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The out-of-bounds return point is open ground: a player put there stands on it.
TEST(EfrinMap, TheOutOfBoundsReturnIsOpenWalkableGround) {
    testing_support::GameHarness game;
    game.prefs().setInt(ProgressKeys::levelCity, kEfrin);
    game.prefs().setInt(ProgressKeys::levelClick, 16);
    game.load(kEfrinBuildIndex);
    game.step(2);
    auto* body = game.scene().findWithTag("Player");
    body->getComponent<platform::physics::Rigidbody>()->setPosition(
        game::FPSWalkerEnhanced::kOutOfBoundsReturn);
    // Time to drop onto the ground and come to rest; a point inside or beside an obstacle would
    // push the body away in x or z.
    game.stepSeconds(2.0f);
    EXPECT_TRUE(body->getComponent<game::FPSWalkerEnhanced>()->IsGrounded);
    EXPECT_NEAR(body->position().x, game::FPSWalkerEnhanced::kOutOfBoundsReturn.x, 0.3f);
    EXPECT_NEAR(body->position().z, game::FPSWalkerEnhanced::kOutOfBoundsReturn.z, 0.3f);
    Vec3 onMesh;
    // Here the query starts from the body and not from the ground under it, hence the larger
    // vertical reach of 1.5.
    EXPECT_TRUE(platform::nav::NavModule::current()->nearestPoint(body->position(), onMesh,
                                                                 {0.6f, 1.5f, 0.6f}));
}

}  // namespace

namespace {

// An explosive fighter's blast in Efrîn: its "hurt" volume flashes the oil drums beside it red
// and the blast flings them, and a player caught in it is hurt.
TEST(EfrinBlast, FlashesTheDrumsRedFlingsThemAndHurtsAPlayerCaughtInIt) {
    // The blast is spawned between its two victims: about 1.57 from the drum's centre and about
    // 1.53 from the player's body. Colour, position and health are copied beforehand, since the
    // blast changes the originals.
    testing_support::GameHarness game;
    game.prefs().setInt(ProgressKeys::levelCity, kEfrin);
    game.prefs().setInt(ProgressKeys::levelClick, 17);
    game.load(kEfrinBuildIndex);
    game.step(5);
    auto& drum = game.at("Props/Prop3/Drum1");
    auto* renderer = drum.getComponent<platform::render::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const platform::Color before = renderer->color;
    const Vec3 at = drum.position();
    auto* body = game.scene().findWithTag("Player");
    body->getComponent<platform::physics::Rigidbody>()->setPosition(at + Vec3{2.5f, 0.6f, 0.5f});
    // The player's health is kept in the fire component on the camera, not on the body that the
    // blast touches.
    auto& weapon = *game.scene().findWithTag("MainCamera")->getComponent<game::fire>();
    const int health = weapon.healthAmount;

    ASSERT_NE(platform::scene::spawn({"efrin_blast"}, at + Vec3{1.5f, -0.45f, 0}), nullptr);
    // Few enough steps that the flash is still running when the colour is read. The half second
    // after it outlasts the flash and gives the drum time to fly.
    game.step(3);
    EXPECT_EQ(renderer->color.r, 1.0f);
    EXPECT_EQ(renderer->color.g, 0.0f);
    game.stepSeconds(0.5f);
    EXPECT_EQ(renderer->color.g, before.g) << "the drum's own colour again";
    EXPECT_GT(distance(drum.position(), at), 0.5f) << "flung";
    EXPECT_LT(weapon.healthAmount, health);
}

}  // namespace
