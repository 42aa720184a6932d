// The city-completed screen names the city of the last level played and what its finished
// levels earned: each level's kill target and points, and the bomb's bonus once defused.

#include "game/flow/city_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "game/base/score.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"

namespace {

using testing_support::contentLevels;
using testing_support::GameHarness;

struct SummaryCase {
    const char* name;
    int lastLevelPlayed;
    const char* cityName;
    bool bombDefused;
    int unfinishedLevel;  // 0: every level of the city finished
};

class CitySummaryScreen : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(CitySummaryScreen, NamesTheCityAndItsKillsAndScore) {
    const SummaryCase& c = GetParam();
    GameHarness game;
    const game::CityRow& city = testing_support::cityOf(c.lastLevelPlayed);
    int kills = 0;
    int score = 0;
    for (int n = city.firstLevel; n <= city.lastLevel; ++n) {
        if (n == c.unfinishedLevel) continue;
        game.prefs().setInt("levelFinished" + std::to_string(n), 1);
        const game::LevelRow& row = *contentLevels().level(n);
        kills += row.isisInLevel;
        score += game::Score::ofLevel(row.isisInLevel) +
                 (row.bomb && c.bombDefused ? game::Score::bombBonus : 0);
    }
    // Another city's finished level counts for its own city only.
    game.prefs().setInt(
        "levelFinished" + std::to_string(city.lastLevel % contentLevels().levelCount() + 1), 1);
    game.prefs().setInt("DefusedBomb1", c.bombDefused ? 1 : 0);
    game.prefs().setInt("levelClick", c.lastLevelPlayed);
    game.prefs().setInt("levelCity", city.city);
    game.load("cityComplete");
    game.step();

    EXPECT_EQ(game.text("Canvas/Title"), "City liberated!");
    EXPECT_EQ(game.text("Canvas/CityName"), c.cityName);
    EXPECT_EQ(game.text("Canvas/CityNumbers"),
              "Kills: " + std::to_string(kills) + "    Score: " + std::to_string(score));
}

INSTANTIATE_TEST_SUITE_P(Cities, CitySummaryScreen,
                         ::testing::Values(SummaryCase{"SereKani", 5, "Sere Kanî", false, 0},
                                           SummaryCase{"SingalWithTheBomb", 10, "Şingal", true, 0},
                                           SummaryCase{"SingalBombLeft", 10, "Şingal", false, 0},
                                           SummaryCase{"KobaniOneLevelSkipped", 15, "Kobanî", false,
                                                       13},
                                           SummaryCase{"Efrin", 20, "Efrîn", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reached with no level played (a fresh store), the screen keeps its title and claims nothing.
TEST(CitySummaryScreenFresh, ShowsNoCityWhenNoneWasPlayed) {
    GameHarness game;
    game.load("cityComplete");
    game.step();
    EXPECT_EQ(game.text("Canvas/Title"), "City liberated!");
    EXPECT_EQ(game.text("Canvas/CityName"), "");
    EXPECT_EQ(game.text("Canvas/CityNumbers"), "");
}

}  // namespace
