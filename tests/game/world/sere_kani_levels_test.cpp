// Every level of Sere Kanî is won by a scripted player who fights from the start: it shoots the
// fighters it can see, waits behind cover while the ones that noticed it come round, and walks on
// along the level's street when nobody is coming. Each level runs under three seeds so a win
// does not hang on the fighters' drawn check rates or the drops.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "scripted_player.h"

namespace {

using game::ProgressKeys;
using platform::Vec3;
using namespace sere_kani_play;

struct LevelCase {
    int level;
    int kills;
    std::vector<Vec3> route;  // where the player walks when no fighter is coming (y unused)
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

const std::vector<LevelCase> kLevels = {
    {1, 4, {{0, 0, 9}, {14, 0, 9}, {28, 0, 12}, {40, 0, 12}}},
    {2, 4, {{20, 0, -100}, {26, 0, -112}, {20, 0, -124}}},
    {3, 8, {{104, 0, -94}, {116, 0, -92}, {122, 0, -98}, {134, 0, -99}, {146, 0, -99},
            {150, 0, -108}, {134, 0, -90}, {125, 0, -72}, {112, 0, -68}}},
    {4, 6, {{148, 0, -110}, {160, 0, -108}, {166, 0, -118}}},
    {5, 8, {{136, 0, -84}, {146, 0, -84}, {156, 0, -76}, {150, 0, -62}, {132, 0, -58}}},
};

constexpr float kWalkTowardFor = 1.0f;   // seconds of walking after waiting in vain
constexpr float kWaitForComers = 2.0f;   // seconds spent waiting for noticed fighters to come round
constexpr float kReached = 1.5f;         // metres from a route point that count as there
constexpr float kRunLimit = 150.0f;      // seconds of game time for one level

float flatDistance(Vec3 a, Vec3 b) {
    a.y = b.y = 0;
    return distance(a, b);
}

class SereKaniLevels : public testing::TestWithParam<std::tuple<LevelCase, unsigned>> {
protected:
    void SetUp() override {
        const auto& [level, seed] = GetParam();
        platform::random::seed(seed);
        platform::store::setInt(ProgressKeys::levelCity, 1);
        platform::store::setInt(ProgressKeys::levelClick, level.level);
        game.load(1);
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
        if (weapon->healthAmount <= 40 && nearestPickup(game.scene(), *body, "vest", pickup))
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
            << " health=" << weapon->healthAmount << " at (" << p.x << ", " << p.z << ")\n";
    }

    std::string fightersLeft() {
        std::ostringstream out;
        for (auto* e : livingFighters(game.scene())) {
            Vec3 p = e->object().position();
            out << "  " << e->object().name() << " at (" << p.x << ", " << p.y << ", " << p.z << ") engaged "
                << e->lookAtNow << "\n";
        }
        return out.str();
    }

    using Engage = std::function<void(game::enemy&)>;

    // `pitchView` false leaves the view's pitch alone while walking; `within` is how far off a
    // fighter that is not fighting yet is noticed.
    void fight(const LevelCase& level, const Engage& engage, bool pitchView, float within = 1e9f) {
        float limit = platform::time::now() + kRunLimit;
        float waited = 0;
        int kills = 0;
        while (weapon->enemyKilledAmount < level.kills && platform::time::now() < limit &&
               playerFighting(*weapon)) {
            if (auto* target = nearestVisibleFighter(game.scene(), *camera, *body, within)) {
                engage(*target);
                waited = 0;
            } else if (anyFighterComing() && waited < kWaitForComers) {
                game.step(5);
                waited += 5 * game.dt;
            } else {
                Vec3 goal = nextGoal(level);
                note("walk to (" + std::to_string(int(goal.x)) + ", " + std::to_string(int(goal.z)) + ")");
                walkToward(game, *body, *camera, goal, kWalkTowardFor, pitchView, within);
                waited = 0;
            }
            if (weapon->enemyKilledAmount != kills) note("kill"), kills = weapon->enemyKilledAmount;
        }
    }

    void expectWon(const LevelCase& level) {
        ASSERT_EQ(weapon->enemyKilledAmount, level.kills)
            << log.str() << "player health " << weapon->healthAmount << ", fighters left:\n"
            << fightersLeft();
        EXPECT_GT(weapon->healthAmount, 0) << log.str();
        EXPECT_EQ(weapon->levelComplete, 1) << "the last kill wins at once";

        game.stepSeconds(2.0f);
        EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
        // The panel shows the kills that won, also when a fighter falls in the win's moment.
        EXPECT_EQ(game.text("HUD/SuccessMenu/Kills"), "Rats killed: " + std::to_string(level.kills));
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(level.level)), 1);
        EXPECT_EQ(weapon->isDead, 0);
    }

    testing_support::GameHarness game;
    platform::scene::Object* camera = nullptr;
    platform::scene::Object* body = nullptr;
    game::fire* weapon = nullptr;
    size_t routeIndex = 0;
    std::ostringstream log;
};

TEST_P(SereKaniLevels, AScriptedPlayerWhoFightsAtOnceWinsIt) {
    fight(std::get<0>(GetParam()),
          [&](game::enemy& target) { shootAt(game, *body, *camera, target); }, true);
    expectWon(std::get<0>(GetParam()));
}

// Aiming at once and perfectly proves a level can be won, not that a person can win it: this
// player reacts late, turns at a hand's pace and aims a little off.
TEST_P(SereKaniLevels, APlayerWithAPersonsReactionsWinsIt) {
    const auto& [level, seed] = GetParam();
    HumanAim aim(HumanPace{}, seed);
    auto& look = *body->getComponent<game::PlayerLook>();
    fight(level, [&](game::enemy& target) { aim.engage(game, look, *camera, target); }, false,
          aim.pace().sightRange);
    expectWon(level);
}

INSTANTIATE_TEST_SUITE_P(EveryLevelUnderThreeSeeds, SereKaniLevels,
                         testing::Combine(testing::ValuesIn(kLevels),
                                          testing::Values(20261222u, 7u, 424242u)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) +
                                    "Seed" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
