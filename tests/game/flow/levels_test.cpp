// The level-select screen: unlocks, the buttons' levels, and starting a level.

#include "game/flow/levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/autoplay/fighter_sight.h"
#include "game/world/enemy.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "harness/temp_folder.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/font.h"
#include "platform/ui/rect_transform.h"

namespace {

using testing_support::contentLevels;
using testing_support::GameHarness;

// Loads the level menu with chosen unlock keys in the prefs, steps a frame so that the buttons
// take them up, and checks which of the twenty can be pressed. A click stores the level and its
// city in the prefs and requests the city's scene, which replaces the menu at the end of the frame
// and reads both keys in its own set-up. A city that fails to load has to leave those keys and the
// menu untouched.
std::string buttonPath(int level) { return "Canvas/Level" + std::to_string(level); }

// The first level of every city: what a fresh install opens.
std::set<int> firstLevels() {
    std::set<int> levels;
    for (const game::CityRow& city : contentLevels().cities()) levels.insert(city.firstLevel);
    return levels;
}

std::set<int> firstLevelsAnd(std::initializer_list<int> more) {
    std::set<int> levels = firstLevels();
    levels.insert(more);
    return levels;
}

void expectEnabledExactly(GameHarness& game, const std::set<int>& enabled) {
    for (int n = 1; n <= contentLevels().levelCount(); ++n)
        EXPECT_EQ(game.interactable(buttonPath(n)), enabled.count(n) == 1) << "level " << n;
}

TEST(LevelSelect, EveryButtonCarriesItsLevelAndCity) {
    GameHarness game;
    game.load("levelMenu");
    for (const game::LevelRow& row : contentLevels().levels()) {
        auto& button = game.component<game::levels>(buttonPath(row.level));
        EXPECT_EQ(button.numberOfLevel, row.level);
        EXPECT_EQ(button.numberofCity, row.city) << "level " << row.level;
        EXPECT_EQ(game.text(buttonPath(row.level)), std::to_string(row.level));
    }
}

TEST(LevelSelect, FreshInstallOpensTheFirstLevelOfEveryCity) {
    GameHarness game;
    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, firstLevels());
    for (int n : firstLevels()) EXPECT_EQ(game.prefs().getInt("level" + std::to_string(n)), 1);
}

// Shoots one fighter down as bullets on its hit box would.
void shootDown(game::enemy& fighter) {
    for (int shot = 0; shot < 20 && fighter.dead == 0; ++shot) fighter.takeBullet();
}

// Level 3 is played from its button and won by killing its fighters; the menu shown again
// then opens level 4 as well.
TEST(LevelSelect, WinningLevelThreeOpensLevelFourOnTheNextVisit) {
    GameHarness game;
    game.prefs().setInt("level3", 1);  // as a win of level 2 leaves it
    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, firstLevelsAnd({3}));
    game.click(buttonPath(3));
    game.step(2);
    ASSERT_EQ(platform::scene::activeBuildIndex(), contentLevels().cityOfLevel(3));

    const int target = contentLevels().level(3)->isisInLevel;
    std::vector<game::enemy*> fighters;
    for (game::enemy* e : game::livingFighters(game.scene()))
        if (e->object().activeInHierarchy()) fighters.push_back(e);
    ASSERT_GE(fighters.size(), size_t(target));
    for (int k = 0; k < target - 1; ++k) shootDown(*fighters[size_t(k)]);
    game.stepSeconds(2);
    EXPECT_FALSE(game.at("HUD/SuccessMenu").activeSelf()) << "one kill short";
    EXPECT_EQ(game.prefs().getInt("level4"), 0);
    shootDown(*fighters[size_t(target - 1)]);
    game.stepSeconds(2);
    ASSERT_TRUE(game.at("HUD/SuccessMenu").activeSelf()) << "the last kill won";

    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, firstLevelsAnd({3, 4}));
}

TEST(LevelSelect, OnlyTheValueOneUnlocks) {
    GameHarness game;
    game.prefs().setInt("level2", 2);
    game.prefs().setInt("level3", -1);
    game.load("levelMenu");
    game.step();
    expectEnabledExactly(game, firstLevels());
}

TEST(LevelSelect, OpeningLevelTwelveStoresTheChoiceAndLoadsKobani) {
    GameHarness game;
    game.prefs().setInt("level12", 1);
    game.load("levelMenu");
    game.step();
    game.click(buttonPath(12));
    const int city = contentLevels().cityOfLevel(12);
    EXPECT_EQ(game.prefs().getInt("levelCity"), city);
    EXPECT_EQ(game.prefs().getInt("levelClick"), 12);
    EXPECT_EQ(platform::scene::activeName(), "levelMenu") << "the city replaces the menu at the frame's end";
    game.step();
    EXPECT_EQ(platform::scene::activeBuildIndex(), city);
    EXPECT_EQ(platform::scene::activeName(), "Kobanî");
    // The city's set-up read the choice.
    game.step();
    EXPECT_EQ(game.text("HUD/LevelLabel"), testing_support::levelLabel(12));
}

TEST(LevelSelect, ALockedButtonStartsNothing) {
    GameHarness game;
    game.load("levelMenu");
    game.step();
    game.click(buttonPath(13));
    game.step();
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
    // An absent key reads as 0, so this shows that the click stored nothing.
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

// A finished level's button carries a check in its corner, drawn by the UI's own font; others
// carry none, and the button's number stays as it was.
TEST(LevelSelect, FinishedLevelsAreMarkedOnTheirButtons) {
    GameHarness game;
    const std::set<int> finished = {1, 2, 7, 20};
    for (int n : finished) {
        game.prefs().setInt("level" + std::to_string(n), 1);
        game.prefs().setInt("levelFinished" + std::to_string(n), 1);
    }
    game.prefs().setInt("levelFinished9", 0);
    game.load("levelMenu");
    game.step();
    EXPECT_TRUE(platform::ui::Font::shared().hasGlyph(U'\u2713'));
    for (int n = 1; n <= contentLevels().levelCount(); ++n) {
        platform::scene::Object& button = game.at(buttonPath(n));
        platform::scene::Object* mark = button.findChild("FinishedMark");
        EXPECT_EQ(mark != nullptr, finished.count(n) == 1) << "level " << n;
        EXPECT_EQ(game.text(buttonPath(n)), std::to_string(n));
        if (!mark) continue;
        EXPECT_EQ(game.text(buttonPath(n) + "/FinishedMark"), "\u2713");
        const platform::ui::Rect inside = platform::ui::canvasRectOf(button);
        const platform::ui::Rect corner = platform::ui::canvasRectOf(*mark);
        EXPECT_TRUE(inside.contains({corner.x, corner.y}) &&
                    inside.contains({corner.x + corner.width, corner.y + corner.height}))
            << "level " << n << ": the mark stays on its button";
    }
}

// The screen shows the whole score and every kill so far, and a fresh store shows zeros.
TEST(LevelSelect, ShowsTheScoreAndTheKillsSoFar) {
    for (auto [score, kills] : {std::pair{0, 0}, std::pair{2700, 36}}) {
        GameHarness game;
        if (score) game.prefs().setInt("BestScore", score);
        if (kills) game.prefs().setInt("Tkilled", kills);
        game.load("levelMenu");
        game.step();
        EXPECT_EQ(game.text("Canvas/Totals/Score"), "Score: " + std::to_string(score));
        EXPECT_EQ(game.text("Canvas/Totals/Kills"), "Kills: " + std::to_string(kills));
    }
}

}  // namespace
