// The bomb of level 8 in the Şingal scene: armed on a first play with its notice, the defuse
// button following the player in and out of its volume, the defusal (the bomb drops, the flag,
// the one-time bonus, the completion test), and gone a second after the start once defused in
// an earlier play. A crash in the middle of the bonus leaves the flag and the score together.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "game/base/score.h"
#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "game/world/defuse.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "harness/killed_at_every_write.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/killing_file_layer.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;

constexpr const char* kBomb = "Enemies/Enemies3/Bomb";
constexpr const char* kButton = "HUD/DefuseButton";
const int kLevel8Kills = testing_support::bombLevel().isisInLevel;
const int kLevel8Score = game::Score::pointsPerKill * kLevel8Kills;

struct Singal {
    GameHarness game;
    explicit Singal(int level, int defusedBefore = 0, int bestScore = 0) {
        platform::time::setScale(1);
        game.prefs().setInt("levelCity", 2);
        game.prefs().setInt("levelClick", level);
        game.prefs().setInt("DefusedBomb1", defusedBefore);
        game.prefs().setInt("BestScore", bestScore);
        game.load(2);
        game.step();
    }
    ~Singal() { platform::time::setScale(1); }
    game::mission& mission() { return game.component<game::mission>("Level"); }
    game::fire& weapon() { return game.component<game::fire>("Player/Head/Camera"); }
    platform::scene::Object& body() { return game.at("Player"); }
    platform::scene::Object& bomb() { return game.at(kBomb); }
    bool buttonShown() { return game.at(kButton).activeSelf(); }
    int key(const char* k) { return game.prefs().getInt(k); }

    // Puts the player `metres` in front of the bomb, along the street, and lets physics see it.
    void standBeforeTheBomb(float metres) {
        Vec3 at = bomb().position() + Vec3{-metres, 0, 0};
        at.y = body().position().y;
        body().setPosition(at);
        game.step(3);
    }
};

TEST(SingalBomb, OnAFirstPlayItIsArmedAndTheNoticeShowsForTwoSeconds) {
    Singal level(8);
    EXPECT_EQ(level.mission().bombDefused, 0);
    EXPECT_TRUE(level.bomb().activeInHierarchy());
    EXPECT_TRUE(level.game.at("HUD/FindAndDefuse").activeSelf());
    EXPECT_FALSE(level.buttonShown()) << "the player starts far from the bomb";
    level.game.stepSeconds(1.9f);
    EXPECT_TRUE(level.game.at("HUD/FindAndDefuse").activeSelf());
    level.game.stepSeconds(0.2f);
    EXPECT_FALSE(level.game.at("HUD/FindAndDefuse").activeSelf());
    level.game.stepSeconds(3);
    EXPECT_TRUE(level.bomb().activeInHierarchy()) << "an armed bomb stays";
}

TEST(SingalBomb, OnlyLevelEightHoldsIt) {
    for (int levelNumber : {6, 7, 9, 10}) {
        Singal level(levelNumber);
        EXPECT_FALSE(level.bomb().activeInHierarchy()) << "level " << levelNumber;
        EXPECT_EQ(level.mission().bombDefused, 1) << "level " << levelNumber;
        EXPECT_FALSE(level.game.at("HUD/FindAndDefuse").activeSelf()) << "level " << levelNumber;
    }
}

TEST(SingalBomb, TheButtonFollowsThePlayerInAndOutOfTheVolume) {
    Singal level(8);
    const struct {
        float metres;
        bool shown;
    } steps[] = {{1.2f, true}, {6, false}, {1.0f, true}, {12, false}};
    for (const auto& s : steps) {
        level.standBeforeTheBomb(s.metres);
        EXPECT_EQ(level.buttonShown(), s.shown) << s.metres << " m from the bomb";
    }
}

TEST(SingalBomb, PressingTheButtonDefusesItOnceWithTheBonus) {
    Singal level(8, 0, 1000);
    level.game.stepSeconds(2.5f);
    const float armedHeight = level.bomb().position().y;
    level.standBeforeTheBomb(1.2f);
    ASSERT_TRUE(level.buttonShown());
    level.game.click(kButton);
    EXPECT_EQ(level.mission().bombDefused, 1);
    EXPECT_EQ(level.key("DefusedBomb1"), 1);
    EXPECT_EQ(level.key("BestScore"), 1000 + game::Score::bombBonus);
    EXPECT_FALSE(level.buttonShown());
    level.game.stepSeconds(1.5f);
    EXPECT_LT(level.bomb().position().y, armedHeight - 0.5f) << "the bomb drops";
    EXPECT_FALSE(level.game.at("HUD/SuccessMenu").activeSelf()) << "the fighters are still up";

    // Out and back in: the button shows again, and a second press pays nothing.
    level.standBeforeTheBomb(8);
    level.standBeforeTheBomb(1.0f);
    ASSERT_TRUE(level.buttonShown());
    level.game.click(kButton);
    EXPECT_EQ(level.key("BestScore"), 1000 + game::Score::bombBonus);
    EXPECT_FALSE(level.buttonShown());
}

// The defusal is told on screen for two seconds of play, whatever the bomb does meanwhile.
TEST(SingalBomb, ADefusalShowsItsNoticeForTwoSeconds) {
    Singal level(8);
    level.game.stepSeconds(2.5f);
    constexpr const char* kNotice = "HUD/DefusedNotice";
    EXPECT_FALSE(level.game.at(kNotice).activeSelf()) << "armed";
    level.standBeforeTheBomb(1.2f);
    level.game.click(kButton);
    level.game.step();
    EXPECT_TRUE(level.game.at(kNotice).activeInHierarchy());
    EXPECT_EQ(level.game.text(kNotice), "Bomb defused");
    level.game.stepSeconds(1.8f);
    EXPECT_TRUE(level.game.at(kNotice).activeSelf());
    level.game.stepSeconds(0.3f);
    EXPECT_FALSE(level.game.at(kNotice).activeSelf());

    // A second press just before the first notice ends keeps it up for two seconds of its own.
    level.standBeforeTheBomb(8);
    level.standBeforeTheBomb(1.0f);
    level.game.click(kButton);
    level.game.stepSeconds(1);
    level.standBeforeTheBomb(8);
    level.standBeforeTheBomb(1.0f);
    level.game.click(kButton);
    level.game.stepSeconds(1.5f);
    EXPECT_TRUE(level.game.at(kNotice).activeSelf()) << "the first press's time is not the second's";
    level.game.stepSeconds(0.6f);
    EXPECT_FALSE(level.game.at(kNotice).activeSelf());
}

// Either order wins: the defusal after the last kill, or the last kill after the defusal.
// The bonus on a score near the 32-bit limit stops at it instead of wrapping to a negative.
class SingalBombNearTheLimit : public ::testing::TestWithParam<int32_t> {};

TEST_P(SingalBombNearTheLimit, TheBonusSaturatesTheScore) {
    const int32_t before = GetParam();
    Singal level(8, 0, before);
    level.game.stepSeconds(2.5f);
    level.standBeforeTheBomb(1.2f);
    ASSERT_TRUE(level.buttonShown());
    level.game.click(kButton);
    const int64_t wanted = std::min<int64_t>(int64_t{before} + game::Score::bombBonus, INT32_MAX);
    EXPECT_EQ(level.key("BestScore"), wanted);
}

INSTANTIATE_TEST_SUITE_P(Scores, SingalBombNearTheLimit,
                         ::testing::Values(INT32_MAX, INT32_MAX - 1, INT32_MAX - 250,
                                           INT32_MAX - 251, 2147483500));

TEST(SingalBomb, TheLevelIsWonWhenTheLastOfKillsAndDefusalComes) {
    for (bool defuseLast : {true, false}) {
        Singal level(8);
        level.game.stepSeconds(2.5f);
        level.weapon().enemyKilledAmount = defuseLast ? kLevel8Kills : kLevel8Kills - 1;
        level.standBeforeTheBomb(1.2f);
        level.game.click(kButton);
        if (!defuseLast) {
            level.game.stepSeconds(1);
            EXPECT_EQ(level.weapon().levelComplete, 0);
            level.weapon().enemyKilledAmount = kLevel8Kills;
            level.mission().startRoutine(level.mission().FinishLevel());
        }
        EXPECT_EQ(level.weapon().levelComplete, 1) << (defuseLast ? "defusal" : "kill") << " last";
        level.game.stepSeconds(2);
        EXPECT_TRUE(level.game.at("HUD/SuccessMenu").activeSelf());
        EXPECT_EQ(level.key("BestScore"), kLevel8Score + game::Score::bombBonus);
        EXPECT_EQ(level.key("levelFinished8"), 1);
    }
}

TEST(SingalBomb, DefusedInAnEarlierPlayItIsGoneASecondAfterTheStart) {
    Singal level(8, /*defusedBefore=*/1, 1000);
    EXPECT_EQ(level.mission().bombDefused, 1) << "set at once";
    EXPECT_FALSE(level.game.at("HUD/FindAndDefuse").activeSelf());
    level.game.stepSeconds(0.8f);
    EXPECT_TRUE(level.bomb().activeSelf());
    level.game.stepSeconds(0.4f);
    EXPECT_FALSE(level.bomb().activeSelf());
    EXPECT_FALSE(level.buttonShown());
    level.weapon().enemyKilledAmount = kLevel8Kills;
    level.mission().startRoutine(level.mission().FinishLevel());
    level.game.stepSeconds(2);
    EXPECT_TRUE(level.game.at("HUD/SuccessMenu").activeSelf()) << "the kills alone win";
    EXPECT_EQ(level.key("BestScore"), 1000 + kLevel8Score) << "no bonus the second time";
}

// A child presses the button and dies just before SQLite's n-th write to the store's files from
// the press on; whatever n, the store holds both the flag and the raised score, or neither.
[[noreturn]] void defuse(int n) {
    Singal level(8, 0, 1000);
    level.standBeforeTheBomb(1.2f);
    if (!level.buttonShown()) _exit(4);
    platform::testing::KillingFileLayer::killBeforeWrite(n);
    level.game.click(kButton);
    level.game.step();
    _exit(level.key("DefusedBomb1") == 1 ? 0 : 5);
}

TEST(SingalBombKilled, AKillAtAnyWriteLeavesTheFlagAndTheBonusTogether) {
    testing_support::killAtEveryWrite(
        "its defusal", 100, defuse, [](platform::store::PrefStore& store, int n, bool finished) {
            const int flag = store.getInt("DefusedBomb1");
            const int score = store.getInt("BestScore");
            const bool before = flag == 0 && score == 1000;
            const bool after = flag == 1 && score == 1000 + game::Score::bombBonus;
            EXPECT_TRUE(after || (!finished && before))
                << "killed before write " << n << ": DefusedBomb1 " << flag << ", BestScore "
                << score;
        });
}

}  // namespace
