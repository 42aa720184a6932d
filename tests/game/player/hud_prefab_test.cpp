// The shared rig and HUD as every playable scene wires them: the named controls exist, the
// weapon's display references land on the HUD, and the controls reach their operations.

#include <gtest/gtest.h>

#include <string>

#include "game/player/fire.h"
#include "game/player/fps_walker_enhanced.h"
#include "game/player/selector_movement.h"
#include "harness/game_harness.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"

namespace {

using testing_support::GameHarness;

class PlayableHud : public ::testing::TestWithParam<int> {};

TEST_P(PlayableHud, ControlsAndDisplaysAreWiredToThePlayer) {
    GameHarness game;
    game.load(GetParam());
    game.step();
    for (const char* control : {"HUD/Fire", "HUD/Reload", "HUD/Crouch", "HUD/Zoom", "HUD/Pause",
                                "HUD/Jump", "HUD/MainMenu/Replay", "HUD/MainMenu/LevelMenu"})
        EXPECT_NE(game.at(control).getComponent<platform::ui::Button>(), nullptr) << control;

    auto& weapon = game.component<game::fire>("Player/Head/Camera");
    ASSERT_TRUE(weapon.ammoUI && weapon.healthUI);
    EXPECT_GE(weapon.ammoUI->childCount(), 10u);
    EXPECT_GE(weapon.healthUI->childCount(), 10u);
    for (auto* ref : {&weapon.ammoUItext, &weapon.healthUItext, &weapon.cartridgeUItext,
                      &weapon.ratskilledText, &weapon.enemiesKilledText, &weapon.shootButton,
                      &weapon.replayButton, &weapon.hurtFrame, &weapon.MainMenu, &weapon.hurtNow,
                      &weapon.Orvanel, &weapon.crouchButton, &weapon.zoomButton, &weapon.ani,
                      &weapon.ak47})
        EXPECT_TRUE(*ref);
    EXPECT_TRUE(weapon.replayButton->child(0)) << "the replay label sits on its first child";

    auto& walker = game.component<game::FPSWalkerEnhanced>("Player");
    auto& stick = game.component<game::SelectorMovement>("HUD/Joystick");
    EXPECT_EQ(walker.movement.get(), &stick);
    EXPECT_EQ(stick.playerFPS.get(), &game.at("Player"));
    EXPECT_EQ(stick.FStepSounds.size(), 6u);

    game.click("HUD/Pause");
    EXPECT_TRUE(game.at("HUD/MainMenu").activeSelf());
    EXPECT_EQ(game.text("HUD/MainMenu/Replay/Label"), "continue");
    EXPECT_EQ(platform::time::scale(), 0);
    game.click("HUD/MainMenu/Replay");
    EXPECT_FALSE(game.at("HUD/MainMenu").activeSelf());
    EXPECT_EQ(platform::time::scale(), 1);
}

INSTANTIATE_TEST_SUITE_P(CitiesAndTraining, PlayableHud, ::testing::Values(1, 2, 3, 4, 7));

}  // namespace
