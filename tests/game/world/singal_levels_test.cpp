// Every level of Şingal is won by the scripted players of Sere Kanî: they shoot the fighters they
// can see, wait while the ones that noticed them come round, and walk on along the level's lanes
// when nobody is coming. On level 8 the player walks to the bomb and presses the defuse button
// before the kills can win. Each level runs under three seeds.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/flow/mission.h"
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

constexpr int kSingal = 2;
constexpr int kSingalBuildIndex = 2;

struct LevelCase {
    int level;
    int kills;
    std::vector<Vec3> route;  // where the player walks when no fighter is coming (y unused)
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

const std::vector<LevelCase> kLevels = {
    {6, 5, {{10, 0, 3}, {10, 0, 17}, {8, 0, 38}, {-8, 0, 39}, {-20, 0, 40}, {-5, 0, 42}, {-5, 0, 60}, {24, 0, 40}}},
    {7, 5, {{-4, 0, 12}, {8, 0, 17}, {20, 0, 16}, {30, 0, 16}, {30, 0, 38}, {46, 0, 22}}},
    {8, 7, {{44, 0, 126}, {36, 0, 126}, {40, 0, 132}, {38, 0, 141}, {44, 0, 150}, {44, 0, 162}, {44, 0, 170}}},
    {9, 7, {{64, 0, 121}, {50, 0, 121}, {44, 0, 110}, {44, 0, 102}, {36, 0, 102}, {44, 0, 110}, {44, 0, 126}, {38, 0, 130}, {50, 0, 131}}},
    {10, 7, {{44, 0, 194}, {44, 0, 208}, {38, 0, 218}, {34, 0, 226}, {40, 0, 232}, {52, 0, 230}}},
};

constexpr float kWalkTowardFor = 1.0f;  // seconds of walking after waiting in vain
constexpr float kWaitForComers = 2.0f;  // seconds spent waiting for noticed fighters to come round
constexpr float kReached = 1.5f;        // metres from a route point that count as there
constexpr float kRunLimit = 150.0f;     // seconds of game time for one level

float flatDistance(Vec3 a, Vec3 b) {
    a.y = b.y = 0;
    return distance(a, b);
}

class SingalLevels : public testing::TestWithParam<std::tuple<LevelCase, unsigned>> {
protected:
    void SetUp() override {
        const auto& [level, seed] = GetParam();
        platform::random::seed(seed);
        platform::store::setInt(ProgressKeys::levelCity, kSingal);
        platform::store::setInt(ProgressKeys::levelClick, level.level);
        game.load(kSingalBuildIndex);
        camera = game.scene().findWithTag("MainCamera");
        body = game.scene().findWithTag("Player");
        weapon = camera->getComponent<game::fire>();
        missionOf = &game.component<game::mission>("Level");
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

    bool bombArmed() const { return missionOf->bombDefused == 0; }

    // Ammunition when the last magazine runs low, a vest when badly hurt, the bomb while it is
    // armed; else the next route point, or the nearest fighter once the route is walked.
    Vec3 nextGoal(const LevelCase& c) {
        Vec3 pickup;
        if (weapon->cartridges == 0 && weapon->ammoAmount < 10 &&
            nearestPickup(game.scene(), *body, "cartridge", pickup))
            return pickup;
        if (weapon->healthAmount <= 40 && nearestPickup(game.scene(), *body, "vest", pickup))
            return pickup;
        if (bombArmed()) return game.at("Enemies/Enemies3/Bomb").position();
        while (routeIndex < c.route.size() && flatDistance(c.route[routeIndex], body->position()) < kReached)
            ++routeIndex;
        if (routeIndex < c.route.size()) return c.route[routeIndex];
        return nearestFighterPosition(game.scene(), *body);
    }

    void note(const std::string& what) {
        Vec3 p = body->position();
        log << "t=" << platform::time::now() << " " << what << " kills=" << weapon->enemyKilledAmount
            << " health=" << weapon->healthAmount << " ammo=" << weapon->ammoAmount << "+"
            << weapon->cartridges << " at (" << p.x << ", " << p.y << ", " << p.z << ")\n";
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

    // A person presses the defuse button as soon as it shows.
    void defuseWhenOffered() {
        if (bombArmed() && game.at("HUD/DefuseButton").activeInHierarchy()) {
            game.click("HUD/DefuseButton");
            note("defused");
        }
    }

    using Engage = std::function<void(game::enemy&)>;

    void fight(const LevelCase& c, const Engage& engage, bool pitchView, float within = 1e9f) {
        float limit = platform::time::now() + kRunLimit;
        float waited = 0;
        int kills = 0;
        while ((weapon->enemyKilledAmount < c.kills || bombArmed()) && platform::time::now() < limit &&
               playerFighting(*weapon)) {
            defuseWhenOffered();
            if (auto* target = nearestVisibleFighter(game.scene(), *camera, *body, within)) {
                engage(*target);
                waited = 0;
            } else if (anyFighterComing() && waited < kWaitForComers && !bombArmed()) {
                game.step(5);
                waited += 5 * game.dt;
            } else {
                Vec3 goal = nextGoal(c);
                note("walk to (" + std::to_string(int(goal.x)) + ", " + std::to_string(int(goal.z)) + ")");
                walkToward(game, *body, *camera, goal, kWalkTowardFor, pitchView, within);
                waited = 0;
            }
            if (weapon->enemyKilledAmount != kills) note("kill"), kills = weapon->enemyKilledAmount;
        }
    }

    void expectWon(const LevelCase& c) {
        ASSERT_EQ(weapon->enemyKilledAmount, c.kills)
            << log.str() << "player health " << weapon->healthAmount << ", fighters left:\n"
            << fightersLeft();
        ASSERT_EQ(missionOf->bombDefused, 1) << log.str();
        EXPECT_GE(weapon->healthAmount, 30) << log.str() << fightersLeft();
        EXPECT_EQ(weapon->levelComplete, 1) << "the last kill or the defusal wins at once";
        healthLeft = weapon->healthAmount;

        game.stepSeconds(2.0f);
        EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
        EXPECT_EQ(game.text("HUD/SuccessMenu/Kills"), "Rats killed: " + std::to_string(c.kills));
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(c.level)), 1);
        // The first kill ever counts 1 at once; the win adds the level's kills, once.
        EXPECT_EQ(platform::store::getInt(ProgressKeys::tkilled), 1 + c.kills);
        const int bonus = c.level == 8 ? 250 : 0;
        EXPECT_EQ(platform::store::getInt(ProgressKeys::bestScore),
                  game::mission::levelScore(c.kills) + bonus);
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelCitySingal), c.level == 10 ? 1 : 0);
        EXPECT_EQ(weapon->isDead, 0);
        std::cout << "[ health   ] level " << c.level << " seed " << std::get<1>(GetParam()) << ": "
                  << healthLeft << " left\n";
    }

    testing_support::GameHarness game;
    platform::scene::Object* camera = nullptr;
    platform::scene::Object* body = nullptr;
    game::fire* weapon = nullptr;
    game::mission* missionOf = nullptr;
    size_t routeIndex = 0;
    int healthLeft = 0;
    std::ostringstream log;
};

TEST_P(SingalLevels, AScriptedPlayerWhoFightsAtOnceWinsIt) {
    fight(std::get<0>(GetParam()), [&](game::enemy& target) { shootAt(game, *body, *camera, target); }, true);
    expectWon(std::get<0>(GetParam()));
}

TEST_P(SingalLevels, APlayerWithAPersonsReactionsWinsIt) {
    const auto& [c, seed] = GetParam();
    HumanAim aim(HumanPace{}, seed);
    auto& look = *body->getComponent<game::PlayerLook>();
    fight(c, [&](game::enemy& target) { aim.engage(game, look, *camera, target); }, false, aim.pace().sightRange);
    expectWon(c);
}

INSTANTIATE_TEST_SUITE_P(EveryLevelUnderThreeSeeds, SingalLevels,
                         testing::Combine(testing::ValuesIn(kLevels), testing::Values(20261222u, 7u, 424242u)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
