// The shared rig and HUD as every playable scene wires them: the named controls exist, the
// weapon's display references land on the HUD, and the controls reach their operations.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/player/fire.h"
#include "game/player/fps_walker_enhanced.h"
#include "game/player/selector_movement.h"
#include "harness/game_harness.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"

namespace {

using testing_support::GameHarness;

// Loads real scenes through the harness to check that the player rig, its weapon and the HUD refer
// to each other, then reads the content JSON to check how scenes place them. The fixture's
// parameter is a build index, so the wiring test runs once for each scene listed at its
// instantiation. The last test drives pause, replay and death through the weapon component and
// reads what the menu shows. Tests that play a scene step a frame after loading, before they look
// up components.
class PlayableHud : public ::testing::TestWithParam<int> {};

TEST_P(PlayableHud, ControlsAndDisplaysAreWiredToThePlayer) {
    GameHarness game;
    game.load(GetParam());
    game.step();
    for (const char* control : {"HUD/Fire", "HUD/Reload", "HUD/Crouch", "HUD/Zoom", "HUD/Pause",
                                "HUD/Jump", "HUD/MainMenu/Replay", "HUD/MainMenu/LevelMenu"})
        EXPECT_NE(game.at(control).getComponent<platform::ui::Button>(), nullptr) << control;

    auto& weapon = game.component<game::fire>("Player/Head/Camera");
    // An assertion, because the next two lines dereference both references and a null one would
    // crash the run.
    ASSERT_TRUE(weapon.ammoUI && weapon.healthUI);
    EXPECT_GE(weapon.ammoUI->childCount(), 10u);
    EXPECT_GE(weapon.healthUI->childCount(), 10u);
    // The braced list deduces a single pointer type, so a member of another reference type needs
    // its own check.
    for (auto* ref : {&weapon.ammoUItext, &weapon.healthUItext, &weapon.cartridgeUItext,
                      &weapon.ratskilledText, &weapon.enemiesKilledText, &weapon.shootButton,
                      &weapon.replayButton, &weapon.hurtFrame, &weapon.MainMenu, &weapon.hurtNow,
                      &weapon.Orvanel, &weapon.crouchButton, &weapon.zoomButton, &weapon.ani,
                      &weapon.ak47})
        EXPECT_TRUE(*ref);
    EXPECT_TRUE(weapon.replayButton->child(0)) << "the replay label sits on its first child";

    auto& walker = game.component<game::FPSWalkerEnhanced>("Player");
    auto& stick = game.component<game::SelectorMovement>("HUD/Joystick");
    // The link is held at both ends: the walker reads this stick, and the stick points back at the
    // player object.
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

// If the file can't be opened, parse throws on the empty stream, so the test fails instead of
// passing over no data.
nlohmann::json contentFile(const std::string& rel) {
    std::ifstream in(std::filesystem::path(VELMOR_SOURCE_CONTENT_DIR) / rel);
    return nlohmann::json::parse(in);
}

// The rig, the HUD and their wiring are written once, in the player prefabs; a scene places
// them in one entry and writes only what differs.
TEST(PlayerPrefab, ScenesPlaceTheRigAndHudInOneEntryAndNeverCopyThem) {
    const nlohmann::json build = contentFile("build.json");
    for (const auto& entry : build["scenes"]) {
        const std::string name = entry["name"];
        const nlohmann::json scene = contentFile(entry["file"]);
        int players = 0;
        for (const auto& o : scene["objects"]) {
            // The empty defaults keep an entry with no prefab or no name from throwing.
            const std::string prefab = o.value("prefab", "");
            const std::string own = o.value("name", "");
            EXPECT_TRUE(prefab != "player_rig" && prefab != "hud" && own != "HUD" && own != "Player")
                << name << " builds its own rig or HUD: " << (prefab.empty() ? own : prefab);
            players += prefab == "player" || prefab == "city_player";
        }
        // A scene without a player, such as a menu, is fine; two player entries are not.
        EXPECT_LE(players, 1) << name;
    }
}

}  // namespace

namespace {

// The menu says the player was killed only when a death opened it, never over a pause.
TEST(DeathMenu, SaysThePlayerWasKilledOnlyAfterADeath) {
    testing_support::GameHarness game;
    game.load(1);
    game.step();
    auto& weapon = game.component<game::fire>("Player/Head/Camera");
    weapon.Pause();
    game.step();
    EXPECT_TRUE(game.at("HUD/MainMenu").activeInHierarchy());
    // The menu around this label is up, so a false here comes from the label itself and not from a
    // hidden parent.
    EXPECT_FALSE(game.at("HUD/MainMenu/Killed").activeInHierarchy()) << "paused, not killed";
    // Ends the pause first, so that the menu checked below was opened by the death.
    weapon.replay();
    game.step();

    for (int hit = 0; hit < 10; ++hit) {
        weapon.startRoutine(weapon.shotByEnemy());
        game.stepSeconds(0.25f);
    }
    // The hits span 2.5 seconds; these 2 more leave time for the delayed death menu to open.
    game.stepSeconds(2);
    ASSERT_EQ(weapon.pausedOrDead, 1);
    ASSERT_TRUE(game.at("HUD/MainMenu").activeInHierarchy());
    EXPECT_TRUE(game.at("HUD/MainMenu/Killed").activeInHierarchy());
    EXPECT_EQ(game.text("HUD/MainMenu/Killed"), "You were killed");
}

}  // namespace
