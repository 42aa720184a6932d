// The weapon driven through the shared HUD's controls in "Training", as a player would.

#include <gtest/gtest.h>

#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/time/clock.h"

namespace {

using testing_support::GameHarness;

class TrainingControls : public ::testing::Test {
protected:
    // The weapon is looked up on the tagged camera after one step. A failed assertion here ends
    // the case before its body can use a null pointer.
    void SetUp() override {
        game.load("Training");
        game.step();
        auto* camera = game.scene().findWithTag("MainCamera");
        ASSERT_NE(camera, nullptr);
        weapon = camera->getComponent<game::fire>();
        ASSERT_NE(weapon, nullptr);
    }
    GameHarness game;
    // Borrowed from the loaded scene, so it is valid only while that scene stays loaded.
    game::fire* weapon = nullptr;
};

TEST_F(TrainingControls, HoldingFireShootsAndReloadRefills) {
    game.press("HUD/Fire");
    // Half a second covers the bullets at 0.0001 and 0.3501 s. The second half second would
    // include the one at 0.7001 s if the release had not cancelled it, hence 28.
    game.stepSeconds(0.5f);
    game.release("HUD/Fire");
    game.stepSeconds(0.5f);
    EXPECT_EQ(weapon->ammoAmount, 28);
    game.click("HUD/Reload");
    EXPECT_EQ(weapon->ammoAmount, 30);
    EXPECT_EQ(weapon->cartridges, 0);
}

TEST_F(TrainingControls, PauseOpensTheMenuAndReplayResumes) {
    game.click("HUD/Pause");
    EXPECT_TRUE(weapon->MainMenu && weapon->MainMenu->activeSelf());
    EXPECT_FLOAT_EQ(platform::time::scale(), 0);
    ASSERT_TRUE(weapon->replayButton);
    // The click has to work with time frozen. Resuming keeps the scene, so weapon may still be
    // used below.
    game.click(weapon->replayButton->path());
    EXPECT_FALSE(weapon->MainMenu->activeSelf());
    EXPECT_FLOAT_EQ(platform::time::scale(), 1);
}

}  // namespace
