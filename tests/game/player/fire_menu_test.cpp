// The pause and death menu, crouching and zoom.

#include <gtest/gtest.h>

#include <string>

#include "game/player/fire.h"
#include "platform/input/mouse_capture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"
#include "player_range.h"

namespace {

using testing_support::PlayerRange;

// One way of opening the menu: pausedOrDead decides both the label on the replay button and
// whether that button resumes the scene or reloads it.
struct MenuMode {
    const char* name;
    int32_t pausedOrDead;
    const char* label;
    bool reloads;
};

class Menu : public ::testing::TestWithParam<MenuMode> {};

TEST_P(Menu, OpensFrozenWithTheModesLabelAndTheReplayButtonResumesOrReloads) {
    const MenuMode& c = GetParam();
    PlayerRange range;
    range.load();
    // Kept only up to replay(). In the dead mode the reload replaces this weapon, so later checks
    // go through range.weapon() again.
    auto* before = &range.weapon();
    // Set by hand before Pause(), which picks its label from it, so no real death sequence has to
    // run.
    before->pausedOrDead = c.pausedOrDead;
    before->enemyKilledAmount = 3;
    before->ratsInLevel = 8;
    // Any value other than the default 30 would do: it tells the old weapon from a newly built one
    // after the replay.
    before->ammoAmount = 5;
    before->Pause();
    EXPECT_EQ(range.game().text("HUD/MainMenu/Replay/Label"), c.label);
    EXPECT_EQ(range.game().text("HUD/MainMenu/KillLine"), "terrorists Killed: 3 / 8");
    EXPECT_TRUE(range.hud("MainMenu").activeSelf());
    EXPECT_FALSE(range.hud("Fire").activeSelf());
    EXPECT_FLOAT_EQ(platform::time::scale(), 0);
    EXPECT_FALSE(platform::input::mouseCaptured());

    before->replay();
    // Time and the mouse are given back inside replay() itself, before the step that lets a reload
    // happen.
    EXPECT_FLOAT_EQ(platform::time::scale(), 1);
    EXPECT_TRUE(platform::input::mouseCaptured());
    range.game().step();
    EXPECT_FALSE(range.hud("MainMenu").activeSelf());
    EXPECT_TRUE(range.hud("Fire").activeSelf());
    // A reload builds a new weapon with its defaults; resuming keeps the old one.
    EXPECT_EQ(range.weapon().ammoAmount, c.reloads ? 30 : 5);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Menu,
    ::testing::Values(MenuMode{"Paused", 0, "continue", false},
                      MenuMode{"Dead", 1, "replay", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening the menu must not depend on a kill or a level having filled in the numbers first.
TEST(MenuKillLine, BeforeAnyKillBothNumbersAreZero) {
    PlayerRange range;
    range.load();
    range.weapon().Pause();
    EXPECT_EQ(range.game().text("HUD/MainMenu/KillLine"), "terrorists Killed: 0 / 0");
}

TEST(MenuLeave, LoadsTheLevelSelectAndKeepsTimeFrozen) {
    PlayerRange range;
    range.load();
    range.weapon().Pause();
    range.weapon().levelMainMenu();
    range.game().step();
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
    // Leaving does not restart the clock. A level started afterwards sets the scale back to 1
    // itself, as the LevelStart cases check.
    EXPECT_FLOAT_EQ(platform::time::scale(), 0);
}

// One second of running frames without window focus handling getting in the way: long headless
// tests depend on the menu staying shut.
TEST(MenuFocus, HeadlessPlayNeverPausesByItself) {
    PlayerRange range;
    range.load();
    range.game().stepSeconds(1.0f);
    EXPECT_FALSE(range.hud("MainMenu").activeSelf());
    EXPECT_TRUE(range.weapon().playing());
}

// The capsule and button image expected after one use. The image names the other stance: a
// crouched capsule of height 1 goes with the "stand" sprite.
struct StanceUse {
    float height, radius;
    const char* sprite;
};

TEST(Crouch, EachUseTogglesAndTheFirstCrouches) {
    PlayerRange range;
    range.load();
    auto& weapon = range.weapon();
    auto& capsule = range.game().component<platform::physics::CapsuleCollider>("Player");
    auto& image = range.game().component<platform::ui::Image>("HUD/Crouch");
    // Three uses are needed: the second proves that standing restores 2.0 and 1.0, the third that
    // the toggle works again afterwards.
    const StanceUse uses[] = {{1.0f, 0.7f, "btn_crouch_stand"},
                              {2.0f, 1.0f, "btn_crouch_sit"},
                              {1.0f, 0.7f, "btn_crouch_stand"}};
    for (const auto& use : uses) {
        // One use is the press and the release together. The release must not undo the toggle, so
        // the checks come after both.
        weapon.crouch();
        weapon.crouchUP();
        EXPECT_FLOAT_EQ(capsule.height, use.height);
        EXPECT_FLOAT_EQ(capsule.radius, use.radius);
        EXPECT_EQ(image.sprite.name, use.sprite);
    }
}

TEST(Zoom, ShiftsTheRifleChangesTheFieldOfViewBy10AndTints) {
    PlayerRange range;
    range.load();
    auto& weapon = range.weapon();
    auto& camera = range.game().component<platform::render::Camera>("Player/Head/Camera");
    auto& rifle = range.game().at("Player/Head/Camera/Hands/Rifle");
    // A reference into the component, so it shows each later change of colour without being
    // fetched again.
    auto& tint = range.game().component<platform::ui::Image>("HUD/Zoom").color;
    weapon.ZoomIn();
    // The second call checks that the rifle is put at a fixed offset instead of being shifted
    // further each time.
    weapon.ZoomIn();
    EXPECT_FLOAT_EQ(camera.fieldOfView, 40);
    EXPECT_FLOAT_EQ(rifle.localPosition().x, 0);
    EXPECT_FLOAT_EQ(rifle.localPosition().y, -0.2f);
    EXPECT_FLOAT_EQ(rifle.localPosition().z, 0.5f);
    EXPECT_EQ(tint, platform::Color::green());
    weapon.ZoomOut();
    // One ZoomOut gives back 10 degrees, from 40 to 50, yet returns the rifle to x 0.04 and turns
    // the tint red at once, although ZoomIn was called twice.
    EXPECT_FLOAT_EQ(camera.fieldOfView, 50);
    EXPECT_FLOAT_EQ(rifle.localPosition().x, 0.04f);
    EXPECT_EQ(tint, platform::Color::red());
}

}  // namespace
