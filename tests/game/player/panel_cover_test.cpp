// The HUD under its full-screen panels: while the pause or death menu, the sister-app panel or
// the level's success panel is up, the crosshair, the joystick, the fire-side buttons and the
// pause button are out of sight; they come back when the panel goes. Hiding them changes nothing
// the game plays with.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/player/fire.h"
#include "game/player/selector_movement.h"
#include "harness/game_harness.h"
#include "platform/gui/gui.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"

namespace {

using testing_support::GameHarness;

constexpr int kSereKani = 1;

struct PanelCase {
    const char* name;
    const char* panel;
    std::function<void(GameHarness&)> open;
    std::function<void(GameHarness&)> close;  // empty: the panel stays (the scene moves on)
};

class PanelOverTheHud : public ::testing::TestWithParam<PanelCase> {
protected:
    void SetUp() override {
        game.load(kSereKani);
        game.step();
    }
    game::fire& weapon() { return game.component<game::fire>("Player/Head/Camera"); }
    bool imageShown(const char* path) {
        auto* image = game.at(path).getComponent<platform::ui::Image>();
        return image && image->isActiveAndEnabled();
    }
    // What a player sees of the play controls: the crosshair's four arms and their images.
    void expectControlsShown(bool shown) {
        EXPECT_EQ(platform::gui::recordedBoxes().size(), shown ? 4u : 0u);
        for (const char* control : {"HUD/Joystick", "HUD/Joystick/Knob", "HUD/Fire", "HUD/Jump",
                                    "HUD/Reload", "HUD/Crouch", "HUD/Zoom", "HUD/Pause"})
            EXPECT_EQ(imageShown(control), shown) << control;
    }
    GameHarness game;
};

TEST_P(PanelOverTheHud, HidesTheCrosshairAndThePlayControlsWhileUp) {
    const PanelCase& c = GetParam();
    expectControlsShown(true);
    c.open(game);
    game.step();
    ASSERT_TRUE(game.at(c.panel).activeInHierarchy());
    expectControlsShown(false);
    if (!c.close) return;
    c.close(game);
    game.step();
    expectControlsShown(true);
}

void pause(GameHarness& g) { g.click("HUD/Pause"); }
void resume(GameHarness& g) { g.click("HUD/MainMenu/Replay"); }
void show(GameHarness& g, const char* panel, bool on) { g.at(panel).setActive(on); }

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelOverTheHud,
    ::testing::Values(
        PanelCase{"Pause", "HUD/MainMenu", pause, resume},
        PanelCase{"Death", "HUD/MainMenu",
                  [](GameHarness& g) {
                      auto& weapon = g.component<game::fire>("Player/Head/Camera");
                      weapon.healthAmount = 10;
                      weapon.startRoutine(weapon.shotByEnemy());
                      g.stepSeconds(1.8f);  // the hurt, then the death menu 1.5 s later
                  },
                  {}},
        PanelCase{"Success", "HUD/SuccessMenu", [](GameHarness& g) { show(g, "HUD/SuccessMenu", true); },
                  [](GameHarness& g) { show(g, "HUD/SuccessMenu", false); }},
        PanelCase{"SisterApp", "HUD/Orvanel", [](GameHarness& g) { show(g, "HUD/Orvanel", true); },
                  [](GameHarness& g) { show(g, "HUD/Orvanel", false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The joystick is only out of sight: a finger held on it through a pause still lifts it, and
// the fire button the menu switched off comes back with the menu's close, as before.
TEST(PanelOverTheHudPlay, AHeldJoystickStillGetsItsReleaseUnderThePanel) {
    GameHarness game;
    game.load(kSereKani);
    game.step();
    auto& stick = game.component<game::SelectorMovement>("HUD/Joystick");
    game.drag("HUD/Joystick", 0, 0.4f);
    game.step();
    ASSERT_GT(stick.InputDirection.z, 0.1f);
    game.click("HUD/Pause");
    game.step();
    game.release("HUD/Joystick");
    game.step();
    EXPECT_EQ(stick.InputDirection, platform::Vec3{});
    game.click("HUD/MainMenu/Replay");
    game.step();
    EXPECT_TRUE(game.at("HUD/Fire").activeSelf());
    EXPECT_TRUE(game.at("HUD/Joystick").getComponent<platform::ui::Image>()->enabled());
    EXPECT_EQ(platform::time::scale(), 1);
}

}  // namespace
