// The level-select screen: unlocks, the buttons' levels, and starting a level.

#include "game/flow/levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "harness/game_harness.h"
#include "harness/temp_folder.h"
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
    EXPECT_EQ(platform::scene::activeName(), "levelMenu") << "the city replaces the menu at the frame's end";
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

// A level whose city cannot be built stops the run before its choice is stored: the store keeps
// no "levelCity" or "levelClick" a later run would start from, and the level menu stays.
TEST(LevelSelect, ACityThatCannotBeBuiltLeavesTheChoiceUnstored) {
    testing_support::TempFolder content;
    std::filesystem::copy(VELMOR_SOURCE_CONTENT_DIR, content.path(), std::filesystem::copy_options::recursive);
    std::ofstream(content.file("scenes/sere_kani.json")) << R"({"objects": [{"name": "A", "position": [0, 1]}]})";
    struct Case {
        const char* what;
        int level;
        int city;  // written over the button's own
        std::string message;
    };
    const Case cases[] = {
        {"broken city scene", 1, 1, "scenes/sere_kani.json: /objects/0/position: expected [x, y, z]"},
        {"city missing from the build list", 6, 9, "build.json: /scenes: no city scene at build index 9"},
    };
    for (const Case& c : cases) {
        GameHarness game(content.path().string());
        game.load("levelMenu");
        game.step();
        game.component<game::levels>(buttonPath(c.level)).numberofCity = c.city;
        try {
            game.click(buttonPath(c.level));
            ADD_FAILURE() << c.what << ": the click went through";
        } catch (const platform::scene::LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
        EXPECT_EQ(game.prefs().getInt("levelCity"), 0) << c.what;
        EXPECT_EQ(game.prefs().getInt("levelClick"), 0) << c.what;
        EXPECT_EQ(platform::scene::activeName(), "levelMenu") << c.what;
    }
}

}  // namespace
