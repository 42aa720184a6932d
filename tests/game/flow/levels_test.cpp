// The level-select screen: unlocks, the buttons' levels, and starting a level.

#include "game/flow/levels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "harness/game_harness.h"
#include "platform/scene/scene_manager.h"

namespace {

using testing_support::GameHarness;

std::string buttonPath(int level) { return "Canvas/Level" + std::to_string(level); }

void expectEnabledExactly(GameHarness& game, const std::set<int>& enabled) {
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(game.interactable(buttonPath(n)), enabled.count(n) == 1) << "level " << n;
}

TEST(LevelSelect, EveryButtonCarriesItsLevelAndCity) {
    GameHarness game;
    game.load("levelMenu");
    for (int n = 1; n <= 20; ++n) {
        auto& button = game.component<game::levels>(buttonPath(n));
        EXPECT_EQ(button.numberOfLevel, n);
        EXPECT_EQ(button.numberofCity, (n + 4) / 5) << "level " << n;
        EXPECT_EQ(game.text(buttonPath(n)), std::to_string(n));
    }
}

TEST(LevelSelect, FreshInstallOpensTheFirstLevelOfEveryCity) {
    GameHarness game;
    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, {1, 6, 11, 16});
    for (int n : {1, 6, 11, 16}) EXPECT_EQ(game.prefs().getInt("level" + std::to_string(n)), 1);
}

TEST(LevelSelect, WinningLevelThreeOpensLevelFourOnTheNextVisit) {
    GameHarness game;
    game.load("levelMenu");
    game.step();
    // What a win of level 3 writes.
    game.prefs().setInt("level4", 1);
    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, {1, 4, 6, 11, 16});
}

TEST(LevelSelect, OnlyTheValueOneUnlocks) {
    GameHarness game;
    game.prefs().setInt("level2", 2);
    game.prefs().setInt("level3", -1);
    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, {1, 6, 11, 16});
}

TEST(LevelSelect, OpeningLevelTwelveStoresTheChoiceAndLoadsKobani) {
    GameHarness game;
    game.prefs().setInt("level12", 1);
    game.load("levelMenu");
    game.step();
    game.click(buttonPath(12));
    EXPECT_EQ(game.prefs().getInt("levelCity"), 3);
    EXPECT_EQ(game.prefs().getInt("levelClick"), 12);
    game.step();
    EXPECT_EQ(platform::scene::activeBuildIndex(), 3);
    EXPECT_EQ(platform::scene::activeName(), "Kobanî");
    // The city's set-up read the choice.
    game.step();
    EXPECT_EQ(game.text("HUD/LevelLabel"), "Kobanî: 2");
}

TEST(LevelSelect, ALockedButtonStartsNothing) {
    GameHarness game;
    game.load("levelMenu");
    game.step();
    game.click(buttonPath(13));
    game.step();
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
    EXPECT_EQ(game.prefs().getInt("levelClick"), 0);
}

}  // namespace
