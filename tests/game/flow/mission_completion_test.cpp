// Level completion: the win test, what a win records, the next level, the refill, store links.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "game/base/score.h"
#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "harness/killed_at_every_write.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"
#include "platform/store/file_size_limit.h"
#include "platform/store/killing_file_layer.h"
#include "platform/store/pref_store.h"
#include "platform/store/store_write_lock.h"
#include "platform/time/clock.h"

namespace {

using testing_support::contentLevels;
using testing_support::GameHarness;

// A level scene with just what completion touches.
const char* kFixture = R"({"objects": [
  {"prefab": "player_rig", "position": [0, 1, 0]},
  {"name": "Enemies", "children": [{"name": "E1"}, {"name": "E2"}, {"name": "E3"}, {"name": "E4"}, {"name": "E5"}]},
  {"name": "Props", "children": [{"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"},
    {"name": "P5"}, {"name": "P6"}, {"name": "P7"}, {"name": "P8"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "Success", "active": false, "children": [
      {"name": "Kills", "components": [{"type": "Text", "text": ""}]},
      {"name": "Replay"}, {"name": "Next", "active": false}]},
    {"name": "NotOnline", "active": false},
    {"name": "Notice", "active": false},
    {"name": "Ad", "components": [{"type": "Button"}]}]},
  {"name": "Level", "tag": "level", "components": [{"type": "mission",
    "successMenu": "HUD/Success", "isisKilled": "HUD/Success/Kills", "replay": "HUD/Success/Replay",
    "nextLevel": "HUD/Success/Next", "notOnline": "HUD/NotOnline", "adButton": "HUD/Ad",
    "findanddefuse": "HUD/Notice", "player": "Player/Head",
    "enemySection": ["Enemies/E1", "Enemies/E2", "Enemies/E3", "Enemies/E4", "Enemies/E5"],
    "levelActivation": ["Props/P1", "Props/P2", "Props/P3", "Props/P4", "Props/P5", "Props/P6",
                        "Props/P7", "Props/P8"]}]}
]})";

int cityOf(int level) {
    return contentLevels().cityOfLevel(level);
}
int killsIn(int level) {
    return contentLevels().level(level)->isisInLevel;
}

struct Level {
    GameHarness game;
    // `extraObjects`: JSON objects added to the fixture's, comma-separated.
    explicit Level(int level, const std::string& extraObjects = "") {
        game.prefs().setInt("levelCity", cityOf(level));
        game.prefs().setInt("levelClick", level);
        std::string scene = kFixture;
        if (!extraObjects.empty()) scene.insert(scene.rfind(']'), ", " + extraObjects);
        game.loadJson(scene);
        game.step();
    }
    game::mission& mission() { return game.component<game::mission>("Level"); }
    game::fire& weapon() { return game.component<game::fire>("Player/Head/Camera"); }
    // A kill as an enemy reports it: the count goes up and the test starts on the killer.
    void kill() {
        weapon().enemyKilledAmount += 1;
        game.at("Enemies/E1").setActive(true);
        mission().startRoutine(mission().FinishLevel());
    }
    bool won() { return game.at("HUD/Success").activeSelf(); }
    int key(const std::string& k) { return game.prefs().getInt(k); }
};

TEST(MissionFinish, WinsOnTheKillThatReachesTheTargetOnly) {
    Level level(1);
    const int target = killsIn(1);
    for (int k = 1; k < target; ++k) level.kill();
    level.game.stepSeconds(2);
    EXPECT_FALSE(level.won());
    EXPECT_EQ(level.weapon().levelComplete, 0);
    EXPECT_EQ(level.mission().isisRatsKilled, target - 1);

    level.kill();
    EXPECT_EQ(level.weapon().levelComplete, 1) << "the weapon stops at once";
    EXPECT_EQ(level.key("levelFinished1"), 0) << "recorded only after 0.2 s";
    level.game.stepSeconds(0.3f);
    EXPECT_EQ(level.key("levelFinished1"), 1);
    EXPECT_EQ(level.game.text("HUD/Success/Kills"), "Rats killed: " + std::to_string(target));
    EXPECT_FALSE(level.game.at("HUD/Success/Replay").activeSelf());
    EXPECT_TRUE(level.game.at("HUD/Success/Next").activeSelf());
    EXPECT_FALSE(level.won()) << "the panel waits 1.5 s more";
    level.game.stepSeconds(1.6f);
    EXPECT_TRUE(level.won());
    EXPECT_EQ(platform::time::scale(), 0.0f);
}

TEST(MissionFinish, KillsPastTheTargetNeverWin) {
    Level level(1);
    level.weapon().enemyKilledAmount = killsIn(1);
    level.kill();  // one past the target
    level.game.stepSeconds(2);
    EXPECT_FALSE(level.won());
    EXPECT_EQ(level.key("levelFinished1"), 0);
    EXPECT_EQ(level.key("BestScore"), 0);
}

TEST(MissionFinish, BombLevelWinsOnlyOnceTheBombIsDefused) {
    const game::LevelRow& bomb = testing_support::bombLevel();
    {  // every fighter down while the bomb is armed, then the defusal wins
        Level level(bomb.level);
        ASSERT_EQ(level.mission().bombDefused, 0);
        for (int k = 0; k < bomb.isisInLevel; ++k) level.kill();
        level.game.stepSeconds(2);
        EXPECT_FALSE(level.won());
        level.mission().bombDefused = 1;
        level.mission().startRoutine(level.mission().FinishLevel());
        level.game.stepSeconds(2);
        EXPECT_TRUE(level.won());
    }
    {  // defused first: the last kill wins
        Level level(bomb.level);
        level.mission().bombDefused = 1;
        level.mission().startRoutine(level.mission().FinishLevel());
        for (int k = 1; k < bomb.isisInLevel; ++k) level.kill();
        level.game.stepSeconds(2);
        EXPECT_FALSE(level.won());
        level.kill();
        level.game.stepSeconds(2);
        EXPECT_TRUE(level.won());
    }
}

class MissionWin : public ::testing::TestWithParam<game::LevelRow> {};

// The level's kill count is what wins it: one fewer leaves it open, that many records the
// level, the unlock, the score of each kill and the city flag of a city's last level.
TEST_P(MissionWin, RecordsTheLevelTheUnlockAndTheScoreOnTopOfEarlierTotals) {
    const game::LevelRow& c = GetParam();
    Level level(c.level);
    level.game.prefs().setInt("BestScore", 1000);
    level.game.prefs().setInt("Tkilled", 10);
    level.mission().bombDefused = 1;
    level.weapon().enemyKilledAmount = c.isisInLevel - 2;
    level.kill();
    level.game.stepSeconds(2);
    ASSERT_FALSE(level.won()) << "one kill short";
    EXPECT_EQ(level.key("levelFinished" + std::to_string(c.level)), 0);
    level.kill();
    level.game.stepSeconds(2);
    ASSERT_TRUE(level.won());
    EXPECT_EQ(level.key("levelFinished" + std::to_string(c.level)), 1);
    EXPECT_EQ(level.key("level" + std::to_string(c.level + 1)), 1);
    EXPECT_EQ(level.key("BestScore"), 1000 + game::Score::pointsPerKill * c.isisInLevel);
    EXPECT_EQ(level.key("Tkilled"), 10 + c.isisInLevel);
    for (const game::CityRow& city : contentLevels().cities())
        EXPECT_EQ(level.key(city.completedKey), c.level == city.lastLevel ? 1 : 0)
            << city.completedKey;
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, MissionWin,
                         ::testing::ValuesIn(testing_support::everyLevelRow()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// A win's keys only make sense together: a level finished without the next one unlocked can
// never be unlocked, since a finished level starts with its fighters already counted. A child
// wins the first city's last level and dies just before SQLite's n-th write to the store's files
// from the winning kill on; whatever n, the store holds all of the win or none of it.
const game::CityRow& kWonCity = contentLevels().cities()[0];
const int kWonLevel = kWonCity.lastLevel;
const std::array<std::string, 5> kWinKeys = {"levelFinished" + std::to_string(kWonLevel),
                                             "level" + std::to_string(kWonLevel + 1), "Tkilled",
                                             "BestScore", kWonCity.completedKey};
const std::array<int, 5> kBeforeTheWin = {0, 0, 7, 100, 0};
const std::array<int, 5> kAfterTheWin = {1, 1, 7 + killsIn(kWonLevel),
                                         100 + game::Score::pointsPerKill* killsIn(kWonLevel), 1};

[[noreturn]] void winTheCity(int n) {
    Level level(kWonLevel);
    level.game.prefs().setInt("Tkilled", 7);
    level.game.prefs().setInt("BestScore", 100);
    level.weapon().enemyKilledAmount = killsIn(kWonLevel) - 1;
    platform::testing::KillingFileLayer::killBeforeWrite(n);
    level.kill();
    level.game.stepSeconds(0.5f);
    _exit(level.won() || level.key(kWinKeys[0]) == 1 ? 0 : 4);
}

std::array<int, 5> winKeysIn(const platform::store::PrefStore& store) {
    std::array<int, 5> values{};
    for (size_t i = 0; i < kWinKeys.size(); ++i) values[i] = store.getInt(kWinKeys[i]);
    return values;
}

TEST(MissionWinKilled, AKillAtAnyWriteLeavesAllOfTheWinOrNone) {
    testing_support::killAtEveryWrite(
        "its win", 200, winTheCity, [](platform::store::PrefStore& store, int n, bool finished) {
            const std::array<int, 5> stored = winKeysIn(store);
            if (finished) {
                EXPECT_EQ(stored, kAfterTheWin);
            } else {
                EXPECT_TRUE(stored == kBeforeTheWin || stored == kAfterTheWin)
                    << "killed before write " << n << ": " << kWinKeys[0] << " " << stored[0]
                    << ", " << kWinKeys[1] << " " << stored[1] << ", Tkilled " << stored[2]
                    << ", BestScore " << stored[3] << ", " << kWinKeys[4] << " " << stored[4];
            }
        });
}

// A win the store cannot take at its moment (another process holds the write lock, the disk
// is full) is never lost: it is tried again while the panel waits, and if still refused the
// kill line says so and the win waits in memory for the next level set-up, whole.
enum class Refusal { busy, diskFull };

struct RefusedWinCase {
    const char* name;
    Refusal refusal;
    float refusedFor;  // seconds from the winning kill; past the panel's wait means still refused
};

const RefusedWinCase kRefusedWins[] = {
    {"BusyAtTheWinOnly", Refusal::busy, 0.5f},
    {"BusyPastThePanel", Refusal::busy, 3.0f},
    {"DiskFullAtTheWinOnly", Refusal::diskFull, 0.5f},
    {"DiskFullPastThePanel", Refusal::diskFull, 3.0f},
};

void PrintTo(const RefusedWinCase& c, std::ostream* os) {
    *os << c.name;
}

class MissionWinRefused : public ::testing::TestWithParam<RefusedWinCase> {};

TEST_P(MissionWinRefused, IsKeptWholeAndSavedAtTheNextChance) {
    const RefusedWinCase& c = GetParam();
    const int won = kWonLevel;
    const std::string finished = "levelFinished" + std::to_string(won);
    Level level(won);
    level.game.prefs().setInt("Tkilled", 7);
    level.game.prefs().setInt("BestScore", 100);
    level.weapon().enemyKilledAmount = killsIn(won) - 1;
    {
        std::optional<platform::testing::StoreWriteLock> lock;
        std::optional<platform::testing::FileSizeLimit> full;
        if (c.refusal == Refusal::busy)
            lock.emplace(level.game.prefs().path());
        else
            full.emplace(1);
        level.kill();
        level.game.stepSeconds(c.refusedFor);
    }
    level.game.stepSeconds(2);
    ASSERT_TRUE(level.won());
    const bool savedInTime = c.refusedFor < 1.7f;
    const std::string kills = "Rats killed: " + std::to_string(killsIn(won));
    if (savedInTime) {
        EXPECT_EQ(level.game.text("HUD/Success/Kills"), kills);
        EXPECT_EQ(winKeysIn(level.game.prefs()), kAfterTheWin);
        return;
    }
    EXPECT_EQ(level.game.text("HUD/Success/Kills"),
              kills + "\nProgress could not be saved; it will be saved when the store is free");
    EXPECT_EQ(winKeysIn(level.game.prefs()), kBeforeTheWin) << "none of the win yet";

    level.game.loadJson(kFixture);
    level.game.step();
    EXPECT_EQ(winKeysIn(level.game.prefs()), kAfterTheWin) << "saved at the next set-up, once";
    level.game.loadJson(kFixture);
    level.game.step();
    EXPECT_EQ(winKeysIn(level.game.prefs()), kAfterTheWin);
}

INSTANTIATE_TEST_SUITE_P(Refusals, MissionWinRefused, ::testing::ValuesIn(kRefusedWins),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused win waits for the store it was won on; another store never receives it.
TEST(MissionWinRefused, WaitsForItsOwnStoreOnly) {
    Level level(1);
    level.weapon().enemyKilledAmount = killsIn(1) - 1;
    {
        platform::testing::StoreWriteLock lock(level.game.prefs().path());
        level.kill();
        level.game.stepSeconds(2);
    }
    ASSERT_EQ(level.key("levelFinished1"), 0);
    Level next(2);  // another store
    next.weapon().enemyKilledAmount = killsIn(2) - 1;
    next.kill();
    next.game.stepSeconds(0.5f);
    EXPECT_EQ(next.key("levelFinished1"), 0);
    EXPECT_EQ(next.key("levelFinished2"), 1);
    EXPECT_EQ(next.key("Tkilled"), killsIn(2));
}

// Totals near the 32-bit limit stop at it instead of wrapping to a negative.
struct NearLimitCase {
    int32_t tkilled, bestScore;
    int32_t tkilledAfter, bestScoreAfter;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

class MissionWinNearTheLimit : public ::testing::TestWithParam<NearLimitCase> {};

TEST_P(MissionWinNearTheLimit, SaturatesTheTotals) {
    const NearLimitCase& c = GetParam();
    Level level(1);
    level.game.prefs().setInt("Tkilled", c.tkilled);
    level.game.prefs().setInt("BestScore", c.bestScore);
    level.weapon().enemyKilledAmount = killsIn(1) - 1;
    level.kill();
    level.game.stepSeconds(0.5f);
    EXPECT_EQ(level.key("Tkilled"), c.tkilledAfter);
    EXPECT_EQ(level.key("BestScore"), c.bestScoreAfter);
}

const int32_t kLevel1Score = game::Score::pointsPerKill * killsIn(1);
const NearLimitCase kNearLimit[] = {
    {kMax, kMax, kMax, kMax},
    {kMax - 1, kMax - 1, kMax, kMax},
    {kMax - killsIn(1), kMax - kLevel1Score, kMax, kMax},
    {kMax - killsIn(1) - 1, kMax - kLevel1Score - 1, kMax - 1, kMax - 1},
    {kMax - 1, kMax - kLevel1Score + 1, kMax, kMax},
    {0, 0, killsIn(1), kLevel1Score},
};

INSTANTIATE_TEST_SUITE_P(Totals, MissionWinNearTheLimit, ::testing::ValuesIn(kNearLimit));

// A fighter going down reports its kill to the weapon, which counts it and starts the level's
// completion test on the fighter: the win sequence lasts only as long as the fighter's object.
class FighterKill : public ::testing::TestWithParam<bool> {};

TEST_P(FighterKill, CountsAndTestsForTheWinOnTheFighter) {
    const bool fighterRemoved = GetParam();
    Level level(1, R"({"name": "Fighter", "tag": "Enemy", "components": [
                        {"type": "BoxCollider"}, {"type": "enemy", "health": 0}]})");
    level.weapon().enemyKilledAmount = killsIn(1) - 1;
    level.game.component<game::enemy>("Fighter").DelayedDetonate();
    EXPECT_EQ(level.weapon().enemyKilledAmount, killsIn(1));
    EXPECT_EQ(level.mission().isisRatsKilled, killsIn(1));
    EXPECT_EQ(level.weapon().levelComplete, 1);
    if (fighterRemoved) level.game.at("Fighter").remove();
    level.game.stepSeconds(2);
    EXPECT_EQ(level.key("levelFinished1"), fighterRemoved ? 0 : 1);
    EXPECT_EQ(level.won(), !fighterRemoved);
}

INSTANTIATE_TEST_SUITE_P(Fighter, FighterKill, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RemovedAtOnce" : "Stays"; });

TEST(MissionFinish, WinningAFinishedLevelAddsItsScoreAgain) {
    const int score = game::Score::pointsPerKill * killsIn(2);
    for (int play = 1; play <= 2; ++play) {
        Level level(2);
        level.game.prefs().setInt("levelFinished2", 1);
        level.game.prefs().setInt("BestScore", score * (play - 1));
        level.weapon().enemyKilledAmount = killsIn(2) - 1;
        level.kill();
        level.game.stepSeconds(0.5f);
        EXPECT_EQ(level.key("BestScore"), score * play) << "play " << play;
    }
}

// A level is won once per play: whatever starts the test again after the win (a kill in the
// win's moment, a second press of the defuse button, early or late) records nothing again, and
// the panel shows the kills that won.
struct SecondStartCase {
    const char* name;
    float after;     // seconds from the winning kill to the second start
    bool extraKill;  // the second start follows a kill past the target
};

const SecondStartCase kSecondStarts[] = {
    {"KillInTheWinsMoment", 0.1f, true},
    {"KillAfterTheRecord", 0.5f, true},
    {"SecondDefusalInTheWinsMoment", 0.1f, false},
    {"SecondDefusalAfterTheRecord", 0.5f, false},
};

void PrintTo(const SecondStartCase& c, std::ostream* os) {
    *os << c.name;
}

class MissionWonOnce : public ::testing::TestWithParam<SecondStartCase> {};

TEST_P(MissionWonOnce, ASecondStartAfterTheWinRecordsNothing) {
    const SecondStartCase& c = GetParam();
    Level level(3);
    const int target = killsIn(3);
    level.game.prefs().setInt("BestScore", 1000);
    level.game.prefs().setInt("Tkilled", 10);
    level.weapon().enemyKilledAmount = target - 1;
    level.kill();
    level.game.stepSeconds(c.after);
    if (c.extraKill)
        level.kill();
    else
        level.mission().startRoutine(level.mission().FinishLevel());
    level.game.stepSeconds(2);
    ASSERT_TRUE(level.won());
    EXPECT_EQ(level.key("BestScore"), 1000 + game::Score::pointsPerKill * target);
    EXPECT_EQ(level.key("Tkilled"), 10 + target);
    EXPECT_EQ(level.game.text("HUD/Success/Kills"), "Rats killed: " + std::to_string(target));
    EXPECT_EQ(level.mission().isisRatsKilled, target);
}

INSTANTIATE_TEST_SUITE_P(AfterTheWin, MissionWonOnce, ::testing::ValuesIn(kSecondStarts),
                         [](const auto& info) { return std::string(info.param.name); });

// Fighters may still be shooting between the win and the time stop: their hits do nothing, so
// the death menu never opens over the success panel.
TEST(MissionFinish, AWonPlayerTakesNoMoreHits) {
    Level level(1);
    auto& weapon = level.weapon();
    weapon.healthAmount = 10;
    weapon.enemyKilledAmount = killsIn(1) - 1;
    level.kill();
    for (int shot = 0; shot < 3; ++shot) {
        level.mission().startRoutine(weapon.shotByEnemy());
        level.game.stepSeconds(0.3f);
    }
    level.game.stepSeconds(2);
    EXPECT_EQ(weapon.healthAmount, 10);
    EXPECT_EQ(weapon.isDead, 0);
    EXPECT_EQ(weapon.deathFunctionCall, 0) << "the death sequence started";
    EXPECT_EQ(weapon.pausedOrDead, 0);
    EXPECT_TRUE(level.won());
}

// The last hit and the winning kill in the same moment: the hit took the last health before the
// kill, but the player falls only after the hurt flash, and by then the level is won and
// recorded. The win stands: the success panel shows, not the death menu over a finished level.
TEST(MissionFinish, AHitThatEmptiesHealthJustBeforeTheWinningKillDoesNotKill) {
    Level level(1);
    auto& weapon = level.weapon();
    weapon.healthAmount = 10;
    weapon.enemyKilledAmount = killsIn(1) - 1;
    level.mission().startRoutine(weapon.shotByEnemy());
    level.game.step(1);
    ASSERT_EQ(weapon.healthAmount, 0);
    level.kill();
    level.game.stepSeconds(3);
    EXPECT_TRUE(level.won());
    EXPECT_EQ(weapon.isDead, 0);
    EXPECT_EQ(weapon.pausedOrDead, 0) << "the death menu over a won level";
}

TEST(MissionAchieveCity, WritesOnlyTheFlagOfACitysLastLevel) {
    const game::CityRow& first = contentLevels().cities()[0];
    const game::CityRow& second = contentLevels().cities()[1];
    Level level(first.lastLevel - 1);  // in the first city, not its last level
    level.mission().AchieveCity();
    EXPECT_EQ(level.key(first.completedKey), 0);
    level.game.prefs().setInt("levelCity", second.city);
    level.game.prefs().setInt("levelClick", first.lastLevel);  // not in the second city
    level.mission().AchieveCity();
    EXPECT_EQ(level.key(first.completedKey), 0);
    EXPECT_EQ(level.key(second.completedKey), 0);
    level.game.prefs().setInt("levelCity", first.city);
    level.mission().AchieveCity();
    EXPECT_EQ(level.key(first.completedKey), 1) << "its own city's last level";
}

TEST(MissionNextLevel, WithinACityReloadsTheCityForTheNextLevel) {
    const game::CityRow& city = contentLevels().cities()[1];
    const int played = city.firstLevel + 1;
    GameHarness game;
    game.prefs().setInt("levelCity", city.city);
    game.prefs().setInt("levelClick", played);
    game.load(city.city);
    game.step();
    game.component<game::mission>("Level").NextLevel();
    game.step(2);
    EXPECT_EQ(platform::scene::activeBuildIndex(), city.city);
    EXPECT_EQ(game.prefs().getInt("levelClick"), played + 1);
    EXPECT_EQ(game.prefs().getInt("levelCity"), city.city);
    EXPECT_EQ(game.component<game::mission>("Level").isisInLevel, killsIn(played + 1))
        << "set up as the next level";
}

TEST(MissionNextLevel, AfterACitysLastLevelLoadsTheCityCompleteScene) {
    const game::CityRow& city = contentLevels().cities()[0];
    GameHarness game;
    game.prefs().setInt("levelCity", city.city);
    game.prefs().setInt("levelClick", city.lastLevel);
    game.load(city.city);
    game.step();
    game.component<game::mission>("Level").NextLevel();
    game.step(2);
    EXPECT_EQ(platform::scene::activeBuildIndex(), contentLevels().cityCompletedScene());
    EXPECT_EQ(game.prefs().getInt("levelClick"), city.lastLevel);
}

TEST(MissionRefill, OnlineRefillsOncePerScene) {
    Level level(1);
    level.game.prefs().setInt("InternetOn", 1);
    auto& weapon = level.weapon();
    weapon.ammoAmount = 3;
    weapon.cartridges = 0;
    weapon.healthAmount = 40;
    level.mission().refillAd();
    EXPECT_EQ(weapon.ammoAmount, 30);
    EXPECT_EQ(weapon.cartridges, 1);
    EXPECT_EQ(weapon.healthAmount, 100);
    EXPECT_FALSE(level.game.interactable("HUD/Ad"));
    EXPECT_FALSE(level.game.at("HUD/NotOnline").activeSelf());

    weapon.ammoAmount = 3;
    level.mission().refillAd();
    EXPECT_EQ(weapon.ammoAmount, 3) << "one refill per scene";
}

TEST(MissionRefill, OfflineShowsTheNoticeAndGivesNothing) {
    Level level(1);
    level.game.prefs().setInt("InternetOn", 0);
    auto& weapon = level.weapon();
    weapon.ammoAmount = 3;
    level.mission().refillAd();
    EXPECT_EQ(weapon.ammoAmount, 3);
    EXPECT_TRUE(level.game.at("HUD/NotOnline").activeSelf());
    EXPECT_FALSE(level.game.interactable("HUD/Ad"));
}

TEST(MissionStoreLinks, OpenTheAppDetailsPagesFromTheSettings) {
    Level level(1);
    const size_t before = platform::services::openedUrls().size();
    level.mission().rategame();
    level.mission().Orvanel();
    const auto& urls = platform::services::openedUrls();
    ASSERT_EQ(urls.size(), before + 2);
    EXPECT_EQ(urls[before], "https://play.google.com/store/apps/details?id=com.velmor.game");
    EXPECT_EQ(urls[before + 1], "https://play.google.com/store/apps/details?id=com.velmor.orvanel");
}

}  // namespace
