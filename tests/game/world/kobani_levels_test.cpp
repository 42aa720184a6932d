// Every level of Kobanî is won by a player with a person's reactions: it shoots the fighters it
// can see, waits while the ones that noticed it come round, picks up ammunition and a vest when
// it runs low, and walks on along the level's route when nobody is coming. The raised starts
// (a rubble heap, a roof, the hill) are left by the walkable way down. Three seeds per level, so
// a win does not hang on the fighters' drawn check rates or the drops.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "game/player/player_look.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "scripted_player.h"

namespace {

using game::ProgressKeys;
using platform::Vec3;
using namespace sere_kani_play;

constexpr int kKobani = 3;

struct LevelCase {
    int level;
    int kills;
    std::vector<Vec3> route;  // where the player walks when no fighter is coming (y unused)
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

const std::vector<LevelCase> kLevels = {
    {11, 6, {{74, 0, 52}, {72, 0, 64}, {71, 0, 80}, {70, 0, 92}, {68, 0, 104}, {66, 0, 116}}},
    {12, 6, {{76, 0, 71}, {66, 0, 80}, {54, 0, 83}, {40, 0, 83}, {26, 0, 83}, {10, 0, 83}}},
    {13, 8, {{-38, 0, 90}, {-40, 0, 108}, {-52, 0, 109}, {-62, 0, 104}, {-62, 0, 96}, {-62, 0, 104},
             {-40, 0, 110}, {-38, 0, 114}, {-22, 0, 114}}},
    {14, 6, {{-22, 0, 78}, {-22, 0, 92}, {-19, 0, 100}, {-19, 0, 108}, {-8, 0, 110}, {6, 0, 110}}},
    {15, 11, {{-27, 0, -28}, {-15, 0, -33}, {-15, 0, -38}, {-46, 0, -34}, {-48, 0, -40}, {-36, 0, -28},
              {-30, 0, -16}, {-30, 0, -4}, {-31, 0, 8}, {-31, 0, 24}, {-22, 0, 27}}},
};

constexpr float kWalkTowardFor = 1.0f;  // seconds of walking after waiting in vain
constexpr float kWaitForComers = 2.0f;  // seconds spent waiting for noticed fighters to come round
constexpr float kReached = 1.5f;        // metres from a route point that count as there
constexpr float kRunLimit = 180.0f;     // seconds of game time for one level

float flatDistance(Vec3 a, Vec3 b) {
    a.y = b.y = 0;
    return distance(a, b);
}

class KobaniLevels : public testing::TestWithParam<std::tuple<LevelCase, unsigned>> {
protected:
    void SetUp() override {
        const auto& [level, seed] = GetParam();
        platform::random::seed(seed);
        platform::store::setInt(ProgressKeys::levelCity, kKobani);
        platform::store::setInt(ProgressKeys::levelClick, level.level);
        game.load(kKobani);
        camera = game.scene().findWithTag("MainCamera");
        body = game.scene().findWithTag("Player");
        weapon = camera->getComponent<game::fire>();
    }

    void TearDown() override {
        game.setAxis("Vertical", 0);
        platform::time::setScale(1);
    }

    bool anyFighterComing() {
        for (auto* e : livingFighters(game.scene()))
            if (e->lookAtNow) return true;
        return false;
    }

    // Ammunition when the last magazine runs low, a vest when badly hurt; else the next route
    // point, or the nearest fighter once the route is walked.
    Vec3 nextGoal(const LevelCase& level) {
        Vec3 pickup;
        if (weapon->cartridges == 0 && weapon->ammoAmount < 10 &&
            nearestPickup(game.scene(), *body, "cartridge", pickup))
            return pickup;
        if (weapon->healthAmount <= 50 && nearestPickup(game.scene(), *body, "vest", pickup))
            return pickup;
        while (routeIndex < level.route.size() &&
               flatDistance(level.route[routeIndex], body->position()) < kReached)
            ++routeIndex;
        if (routeIndex < level.route.size()) return level.route[routeIndex];
        return nearestFighterPosition(game.scene(), *body);
    }

    void note(const std::string& what) {
        Vec3 p = body->position();
        log << "t=" << platform::time::now() << " " << what << " kills=" << weapon->enemyKilledAmount
            << " health=" << weapon->healthAmount << " at (" << p.x << ", " << p.y << ", " << p.z << ")\n";
    }

    std::string fightersLeft(bool engagedOnly = false) {
        std::ostringstream out;
        for (auto* e : livingFighters(game.scene())) {
            if (engagedOnly && !e->lookAtNow) continue;
            Vec3 p = e->object().position();
            out << "  " << e->object().name() << " at (" << p.x << ", " << p.y << ", " << p.z
                << ") engaged " << e->lookAtNow << "\n";
        }
        return out.str();
    }

    std::string engagedFighters() { return fightersLeft(true); }

    void fight(const LevelCase& level, HumanAim& aim) {
        auto& look = *body->getComponent<game::PlayerLook>();
        const float within = aim.pace().sightRange;
        float limit = platform::time::now() + kRunLimit;
        float waited = 0;
        int kills = 0, health = weapon->healthAmount;
        while (weapon->enemyKilledAmount < level.kills && platform::time::now() < limit &&
               playerFighting(*weapon)) {
            if (auto* target = nearestVisibleFighter(game.scene(), *camera, *body, within)) {
                aim.engage(game, look, *camera, *target);
                waited = 0;
            } else if (anyFighterComing() && waited < kWaitForComers) {
                game.step(5);
                waited += 5 * game.dt;
            } else {
                Vec3 goal = nextGoal(level);
                note("walk to (" + std::to_string(int(goal.x)) + ", " + std::to_string(int(goal.z)) + ")");
                walkToward(game, *body, *camera, goal, kWalkTowardFor, false, within);
                waited = 0;
            }
            if (weapon->enemyKilledAmount != kills) note("kill"), kills = weapon->enemyKilledAmount;
            if (weapon->healthAmount < health) note("hit by\n" + engagedFighters()), health = weapon->healthAmount;
        }
    }

    void expectWon(const LevelCase& level) {
        ASSERT_EQ(weapon->enemyKilledAmount, level.kills)
            << log.str() << "player health " << weapon->healthAmount << ", fighters left:\n"
            << fightersLeft();
        EXPECT_GE(weapon->healthAmount, 30) << "won, but only just:\n" << log.str();
        EXPECT_EQ(weapon->levelComplete, 1) << "the last kill wins at once";
        std::cout << "[ health  ] level " << level.level << " seed " << std::get<1>(GetParam())
                  << ": " << weapon->healthAmount << " left\n";

        game.stepSeconds(2.0f);
        EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
        EXPECT_EQ(game.text("HUD/SuccessMenu/Kills"),
                  "Rats killed: " + std::to_string(weapon->enemyKilledAmount));
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(level.level)), 1);
        EXPECT_EQ(weapon->isDead, 0);
    }

    // "Next level" opens the city's next level, or after its last the city-completed screen.
    void expectNextLevelOpens(const LevelCase& level) {
        const bool last = level.level == 15;
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelCityKobane), last ? 1 : 0);
        game.click("HUD/SuccessMenu/NextLevel");
        game.step(2);
        if (last) {
            EXPECT_EQ(platform::scene::activeBuildIndex(), 6);
            EXPECT_EQ(game.text("Canvas/Title"), "City liberated!");
            return;
        }
        EXPECT_EQ(platform::scene::activeBuildIndex(), kKobani);
        EXPECT_EQ(game.text("HUD/LevelLabel"), "Kobanî: " + std::to_string(level.level - 9));
    }

    testing_support::GameHarness game;
    platform::scene::Object* camera = nullptr;
    platform::scene::Object* body = nullptr;
    game::fire* weapon = nullptr;
    size_t routeIndex = 0;
    std::ostringstream log;
};

// This player reacts late, turns at a hand's pace and aims a little off.
TEST_P(KobaniLevels, APlayerWithAPersonsReactionsWinsIt) {
    const auto& [level, seed] = GetParam();
    HumanAim aim(HumanPace{}, seed);
    fight(level, aim);
    expectWon(level);
    expectNextLevelOpens(level);
}

INSTANTIATE_TEST_SUITE_P(EveryLevelUnderThreeSeeds, KobaniLevels,
                         testing::Combine(testing::ValuesIn(kLevels),
                                          testing::Values(20261222u, 7u, 424242u)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) +
                                    "Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
