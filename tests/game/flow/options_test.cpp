// The menu buttons: reset, rate, training, quit, and the time scale on entering a menu.

#include "game/flow/options.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"

namespace {

using testing_support::GameHarness;

// Each test starts on a level menu that has been loaded and stepped once, so keys the menu stores
// on entry are already there.
class OptionsMenu : public ::testing::Test {
protected:
    void SetUp() override {
        game.load("levelMenu");
        game.step();
    }
    GameHarness game;
};

TEST_F(OptionsMenu, ResetDeletesEveryKeyAndReopensOnlyTheFirstLevels) {
    // A mix of progress, score, settings and an unrelated key, so a reset that cleared just a
    // known list would leave something behind.
    for (const char* key : {"level2", "level7", "levelFinished1", "Tkilled", "BestScore",
                            "DefusedBomb1", "volume", "someOtherKey"})
        game.prefs().setInt(key, 5);
    game.prefs().setInt("level2", 1);
    // Kept for comparing addresses, not for reading: the scene it points to may be gone after the
    // reload.
    const auto* before = &game.scene();

    game.click("Canvas/Reset");
    game.click("ResetConfirm/Panel/Box/Confirm");
    // Checked before the step: the keys go at the click itself, whereas the new scene appears in
    // the next step and stores keys of its own again.
    EXPECT_TRUE(game.prefs().all().empty());
    game.step();
    EXPECT_NE(&game.scene(), before);
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
    game.step();
    // Levels come five to a city, so the first ones are 1, 6, 11 and 16; the other sixteen buttons
    // must be locked.
    for (int n = 1; n <= 20; ++n)
        EXPECT_EQ(game.interactable("Canvas/Level" + std::to_string(n)),
                  n == 1 || n == 6 || n == 11 || n == 16)
            << "level " << n;
    // The wipe left no keys, so these four were written by the reopened menu, matching the number
    // of reopened levels.
    EXPECT_EQ(game.prefs().all().size(), 4u);
}

// One tap on Reset only asks; what will be lost is said, and Cancel keeps every key.
TEST_F(OptionsMenu, ResetAsksFirstAndCancelKeepsTheProgress) {
    game.prefs().setInt("levelFinished1", 1);
    game.prefs().setInt("BestScore", 300);
    // Counted after the menu has loaded, because it may have stored keys besides the two written
    // here.
    const auto keys = game.prefs().all().size();
    EXPECT_FALSE(game.at("ResetConfirm/Panel").activeInHierarchy());

    game.click("Canvas/Reset");
    game.step();
    ASSERT_TRUE(game.at("ResetConfirm/Panel").activeInHierarchy());
    EXPECT_EQ(game.prefs().all().size(), keys);
    const std::string question = game.text("ResetConfirm/Panel/Box/Question");
    for (const char* lost : {"Finished levels", "kills", "score"})
        EXPECT_NE(question.find(lost), std::string::npos) << question;
    EXPECT_EQ(game.text("ResetConfirm/Panel/Box/Confirm"), "Reset");

    game.click("ResetConfirm/Panel/Box/Cancel");
    game.step();
    EXPECT_FALSE(game.at("ResetConfirm/Panel").activeInHierarchy());
    EXPECT_EQ(game.prefs().getInt("levelFinished1"), 1);
    EXPECT_EQ(game.prefs().getInt("BestScore"), 300);
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
}

// While the question is up, nothing of the screen under it takes a tap: a finger on Quit or a
// level button lands on the panel's backdrop, and only the panel's own buttons answer.
TEST_F(OptionsMenu, TheResetQuestionCoversTheScreenBelow) {
    game.click("Canvas/Reset");
    game.step();
    // Centre of a control on screen, the point where a finger would tap it.
    auto spotOf = [&](const char* path) {
        return game.at(path).getComponent<platform::ui::RectTransform>()->screenRect().center();
    };
    for (const char* below : {"Canvas/Quit", "Canvas/Level1", "Canvas/Reset", "Canvas/Settings"}) {
        // Asks which control a tap would reach without performing the tap, so Quit and the level
        // buttons are not triggered. The message may use hit->path() because gtest evaluates it on
        // failure, when hit is not null.
        platform::scene::Object* hit = platform::ui::EventSystem::controlAt(spotOf(below));
        EXPECT_EQ(hit, nullptr) << below << ": the tap went to " << hit->path();
    }
    // The counterpart: a panel that swallowed every tap would pass the loop above but leave the
    // player unable to answer.
    for (const char* answer : {"ResetConfirm/Panel/Box/Confirm", "ResetConfirm/Panel/Box/Cancel"})
        EXPECT_EQ(platform::ui::EventSystem::controlAt(spotOf(answer)), &game.at(answer)) << answer;
}

TEST_F(OptionsMenu, RateOpensTheGamesStorePage) {
    game.click("Canvas/Rate");
    // Fatal, since back() on an empty list is undefined. Reading the last entry keeps earlier ones
    // from mattering.
    ASSERT_FALSE(platform::services::openedUrls().empty());
    EXPECT_EQ(platform::services::openedUrls().back(),
              "https://play.google.com/store/apps/details?id=com.velmor.game");
}

TEST_F(OptionsMenu, TrainingLoadsTheTrainingGround) {
    game.click("Canvas/Training");
    // The click requests the scene; the change is visible after a step.
    game.step();
    EXPECT_EQ(platform::scene::activeName(), "Training");
}

TEST_F(OptionsMenu, QuitAsksTheRunLoopToEnd) {
    // The quit request is held outside the harness. Clearing it first keeps an older request from
    // passing the test, and clearing it afterwards keeps this one from reaching later tests.
    platform::services::resetQuit();
    game.click("Canvas/Quit");
    EXPECT_TRUE(platform::services::quitRequested());
    platform::services::resetQuit();
}

// A win or the pause menu leaves the time scale at 0; every screen with options restarts it.
class OptionsTimeScale : public ::testing::TestWithParam<const char*> {};

TEST_P(OptionsTimeScale, EnteringTheScreenRestartsGameTime) {
    GameHarness game;
    // Frozen before the load, so a scale of 1 afterwards can come just from entering the screen.
    platform::time::setScale(0);
    game.load(GetParam());
    game.step();
    EXPECT_EQ(platform::time::scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, OptionsTimeScale, ::testing::Values("levelMenu", "cityComplete"));

// Two steps are needed: one to start the screen before its button is clicked, one to carry out the
// scene change.
TEST(CityComplete, ItsButtonReturnsToTheLevelSelect) {
    GameHarness game;
    game.load("cityComplete");
    game.step();
    game.click("Canvas/LevelMenu");
    game.step();
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
}

}  // namespace
