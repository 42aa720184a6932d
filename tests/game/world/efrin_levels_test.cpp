// Efrîn's five levels: every start stands on ground with the fighters on the navigation mesh,
// and a scripted player with a person's reactions wins each level under three seeds, riding
// the truck west where the level has it. The last level leads on to the city-completed scene.

#include <gtest/gtest.h>

#include <iostream>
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
#include "game/world/truck.h"
#include "game/world/trucktrigger.h"
#include "harness/game_harness.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/spawn.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "scripted_player.h"

namespace {

using game::ProgressKeys;
using platform::Vec3;
using namespace sere_kani_play;

constexpr int kEfrin = 4;
constexpr int kEfrinBuildIndex = 4;

// --- Starts ---

struct Start {
    int level;
    Vec3 position;  // the table's start of the player's head
    int required;   // fighters the level needs killed
};

const Start kStarts[] = {
    {16, {-27, 2.1f, 38}, 8}, {17, {18, 2, 37}, 5}, {18, {-44, 2.1f, 33}, 9},
    {19, {-12, 2.1f, 49}, 6}, {20, {-159, 2.1f, 100}, 8},
};

class EfrinStart : public ::testing::TestWithParam<Start> {};

TEST_P(EfrinStart, StandsOnGroundAfterFourSecondsWithEveryFighterOnTheMesh) {
    const Start& c = GetParam();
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

    auto& section = game.at("Enemies/Enemies" + std::to_string(c.level - 15));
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
    EXPECT_GE(fighters, c.required);
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3})) << "all three kinds";
    int ammo = 0, vests = 0;
    for (const auto& child : section.children()) {
        ammo += child->compareTag("cartridge");
        vests += child->compareTag("vest");
    }
    EXPECT_GE(ammo, 1);
    EXPECT_GE(vests, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryStart, EfrinStart, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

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
    game.stepSeconds(2.0f);
    EXPECT_TRUE(body->getComponent<game::FPSWalkerEnhanced>()->IsGrounded);
    EXPECT_NEAR(body->position().x, game::FPSWalkerEnhanced::kOutOfBoundsReturn.x, 0.3f);
    EXPECT_NEAR(body->position().z, game::FPSWalkerEnhanced::kOutOfBoundsReturn.z, 0.3f);
    Vec3 onMesh;
    EXPECT_TRUE(platform::nav::NavModule::current()->nearestPoint(body->position(), onMesh,
                                                                 {0.6f, 1.5f, 0.6f}));
}

// --- Play ---

struct LevelCase {
    int level;
    int kills;
    std::vector<Vec3> route;  // where the player walks when no fighter is coming (y unused)
    int boardAt = -1;         // the route point by the truck, -1 when the level has no ride
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

const std::vector<LevelCase> kLevels = {
    {16, 8, {{-22, 0, 30}, {-12, 0, 20}, {-8, 0, 8}, {-8, 0, 0}, {-8, 0, -8}, {-8, 0, -17},
             {-8, 0, -24}, {-8, 0, -33}, {-8, 0, -39}}},
    {17, 5, {{30, 0, 37}, {44, 0, 37}, {52, 0, 37}, {52, 0, 48}, {60, 0, 48}, {60, 0, 60}}},
    {18, 9, {{-52, 0, 36}, {-62, 0, 36}, {-72, 0, 36}, {-80, 0, 39}, {-86, 0, 46}, {-86, 0, 64.5},
             {-70, 0, 64.5}, {-52, 0, 64.5}, {-52, 0, 36}, {-60, 0, 20}, {-60, 0, 8.5}}},
    {19, 6, {{-12, 0, 60}, {-12, 0, 72}, {-12, 0, 86}, {-12, 0, 98}, {-190, 0, 100}, {-198, 0, 100}},
     3},
    {20, 8, {{-160, 0, 106}, {-160, 0, 114}, {-160, 0, 121}, {-160, 0, 130}, {-160, 0, 141},
             {-160, 0, 150}, {-160, 0, 156}}},
};

constexpr float kWalkTowardFor = 1.0f;
constexpr float kWaitForComers = 2.0f;
constexpr float kReached = 1.5f;
constexpr float kRunLimit = 180.0f;

float flatDistance(Vec3 a, Vec3 b) {
    a.y = b.y = 0;
    return distance(a, b);
}

class EfrinLevels : public testing::TestWithParam<std::tuple<LevelCase, unsigned>> {
protected:
    void SetUp() override {
        const auto& [level, seed] = GetParam();
        platform::random::seed(seed);
        platform::store::setInt(ProgressKeys::levelCity, kEfrin);
        platform::store::setInt(ProgressKeys::levelClick, level.level);
        game.load(kEfrinBuildIndex);
        camera = game.scene().findWithTag("MainCamera");
        body = game.scene().findWithTag("Player");
        weapon = camera->getComponent<game::fire>();
        if (auto* props = game.find("Props/Prop7/Truck/Boarding"))
            boarding = props->getComponent<game::trucktrigger>();
    }

    void TearDown() override {
        game.setAxis("Vertical", 0);
        game.setAxis("Horizontal", 0);
        platform::time::setScale(1);
    }

    bool anyFighterComing() {
        for (auto* e : livingFighters(game.scene()))
            if (e->lookAtNow) return true;
        return false;
    }

    bool riding() const { return boarding && boarding->rider(); }

    Vec3 nextGoal(const LevelCase& level) {
        Vec3 pickup;
        if (weapon->cartridges == 0 && weapon->ammoAmount < 10 &&
            nearestPickup(game.scene(), *body, "cartridge", pickup) &&
            flatDistance(pickup, body->position()) < 60)
            return pickup;
        if (weapon->healthAmount <= 40 && nearestPickup(game.scene(), *body, "vest", pickup) &&
            flatDistance(pickup, body->position()) < 60)
            return pickup;
        // Off the truck at the road's end: the walk goes on from the stop.
        if (boarding && boarding->handedBack() && int(routeIndex) <= level.boardAt)
            routeIndex = size_t(level.boardAt) + 1;
        while (routeIndex < level.route.size() &&
               flatDistance(level.route[routeIndex], body->position()) < kReached)
            ++routeIndex;
        if (routeIndex < level.route.size()) return level.route[routeIndex];
        return nearestFighterPosition(game.scene(), *body);
    }

    void note(const std::string& what) {
        Vec3 p = body->position();
        log << "t=" << platform::time::now() << " " << what << " kills=" << weapon->enemyKilledAmount
            << " health=" << weapon->healthAmount << " at (" << p.x << ", " << p.y << ", " << p.z
            << ")\n";
    }

    std::string fightersLeft() {
        std::ostringstream out;
        for (auto* e : livingFighters(game.scene())) {
            Vec3 p = e->object().position();
            out << "  " << e->object().name() << " at (" << p.x << ", " << p.y << ", " << p.z
                << ") engaged " << e->lookAtNow << "\n";
        }
        return out.str();
    }

    // The human-paced player: answers the fighters it sees, waits for the ones coming round,
    // else walks the route. On the truck it only looks and shoots: the truck does the walking.
    void fight(const LevelCase& level, HumanAim& aim) {
        auto& look = *body->getComponent<game::PlayerLook>();
        float limit = platform::time::now() + kRunLimit;
        float waited = 0;
        int kills = 0;
        bool rode = false;
        while (weapon->enemyKilledAmount < level.kills && platform::time::now() < limit &&
               playerFighting(*weapon)) {
            if (riding() != rode) note((rode = riding()) ? "boarded" : "off the truck");
            Vec3 box;
            if (weapon->ammoAmount == 0 && weapon->cartridges == 0 &&
                nearestPickup(game.scene(), *body, "cartridge", box)) {
                // Out of ammunition: a person goes for a box before fighting on.
                note("out of ammunition");
                walkStraight(box, kWalkTowardFor);
                continue;
            }
            if (auto* target = nearestVisibleFighter(game.scene(), *camera, *body,
                                                     aim.pace().sightRange)) {
                aim.engage(game, look, *camera, *target);
                waited = 0;
            } else if (riding() || (anyFighterComing() && waited < kWaitForComers)) {
                game.step(5);
                waited += 5 * game.dt;
            } else {
                Vec3 goal = nextGoal(level);
                note("walk to (" + std::to_string(int(goal.x)) + ", " + std::to_string(int(goal.z)) + ")");
                const Vec3 before = body->position();
                walkToward(game, *body, *camera, goal, kWalkTowardFor, false, aim.pace().sightRange);
                if (flatDistance(before, body->position()) < 0.3f &&
                    !nearestVisibleFighter(game.scene(), *camera, *body, aim.pace().sightRange))
                    stepAside();
                else
                    stuck = 0;
                waited = 0;
            }
            if (weapon->enemyKilledAmount != kills) note("kill"), kills = weapon->enemyKilledAmount;
        }
    }

    // Walks toward `goal` whatever is in sight.
    void walkStraight(Vec3 goal, float seconds) {
        Vec3 flat = goal - body->position();
        flat.y = 0;
        if (flat.sqrLength() > 1e-6f) body->setRotation(platform::Quat::lookRotation(flat));
        game.setAxis("Vertical", 1);
        game.stepSeconds(seconds);
        game.setAxis("Vertical", 0);
    }

    // Walked into a tree or a crate: a person steps to one side, then the other, a little
    // farther each time.
    void stepAside() {
        ++stuck;
        const float side = (stuck / 2) % 2 ? -1.0f : 1.0f;
        note("step aside");
        game.setAxis("Horizontal", side);
        game.stepSeconds(0.3f + 0.15f * float(stuck % 4));
        game.setAxis("Horizontal", 0);
    }

    void expectWon(const LevelCase& level) {
        ASSERT_EQ(weapon->enemyKilledAmount, level.kills)
            << log.str() << "player health " << weapon->healthAmount << ", fighters left:\n"
            << fightersLeft();
        EXPECT_GT(weapon->healthAmount, 0) << log.str();
        std::cout << "[ health ] level " << level.level << " seed " << std::get<1>(GetParam())
                  << ": " << weapon->healthAmount << " left\n";
        EXPECT_EQ(weapon->levelComplete, 1);
        game.stepSeconds(2.0f);
        EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(level.level)), 1);
        EXPECT_EQ(weapon->isDead, 0);
    }

    testing_support::GameHarness game;
    platform::scene::Object* camera = nullptr;
    platform::scene::Object* body = nullptr;
    game::fire* weapon = nullptr;
    game::trucktrigger* boarding = nullptr;
    size_t routeIndex = 0;
    int stuck = 0;
    std::ostringstream log;
};

TEST_P(EfrinLevels, APlayerWithAPersonsReactionsWinsIt) {
    const auto& [level, seed] = GetParam();
    HumanAim aim(HumanPace{}, seed);
    fight(level, aim);
    expectWon(level);
    if (level.boardAt >= 0) {
        // The ride was taken, ended at the stop line, and gave the player back its legs.
        ASSERT_NE(boarding, nullptr);
        EXPECT_TRUE(boarding->handedBack()) << log.str();
        EXPECT_LE(game.at("Props/Prop7/Truck").position().x, game::truck::kStopX);
        EXPECT_FALSE(body->getComponent<platform::physics::Rigidbody>()->isKinematic);
        EXPECT_TRUE(game.at("HUD/Joystick").activeSelf());
    }
    if (level.level == 20) {
        // The game's last level: "Next level" leads to the city-completed scene.
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelCityEfrin), 1);
        game.click("HUD/SuccessMenu/NextLevel");
        game.step(2);
        EXPECT_EQ(platform::scene::activeBuildIndex(), game::SceneNames::cityCompleteIndex);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevelUnderThreeSeeds, EfrinLevels,
                         testing::Combine(testing::ValuesIn(kLevels),
                                          testing::Values(20261222u, 7u, 424242u)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) +
                                    "Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace

namespace {

// An explosive fighter's blast in Efrîn: its "hurt" volume flashes the oil drums beside it red
// and the blast flings them, and a player caught in it is hurt.
TEST(EfrinBlast, FlashesTheDrumsRedFlingsThemAndHurtsAPlayerCaughtInIt) {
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
    auto& weapon = *game.scene().findWithTag("MainCamera")->getComponent<game::fire>();
    const int health = weapon.healthAmount;

    ASSERT_NE(platform::scene::spawn({"efrin_blast"}, at + Vec3{1.5f, -0.45f, 0}), nullptr);
    game.step(3);
    EXPECT_EQ(renderer->color.r, 1.0f);
    EXPECT_EQ(renderer->color.g, 0.0f);
    game.stepSeconds(0.5f);
    EXPECT_EQ(renderer->color.g, before.g) << "the drum's own colour again";
    EXPECT_GT(distance(drum.position(), at), 0.5f) << "flung";
    EXPECT_LT(weapon.healthAmount, health);
}

}  // namespace
