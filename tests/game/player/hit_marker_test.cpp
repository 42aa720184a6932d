// The hit marker from real shots: which mark a hit on a fighter's body, on its head and a kill
// give, that a stronger one is larger, that it goes, that a kill makes the counter's rim pulse,
// that hud.hit_markers off shows none, and that it hides under the HUD's panels.

#include "game/player/hit_marker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/base/game_settings.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/gui/gui.h"
#include "platform/ui/graphic.h"
#include "player_range.h"

namespace {

using game::HitKind;
using testing_support::PlayerRange;

// The HUD's settings back to the defaults when a case is done.
struct HudSettings {
    // The settings are shared by the whole program. Resetting them here as well keeps a case from
    // inheriting what an earlier test left behind. Declare this before the range, so that the
    // level loads with the defaults.
    HudSettings() { game::gameSettings().hud = {}; }
    ~HudSettings() { game::gameSettings().hud = {}; }
};

// The crosshair's arms are recorded among the same boxes, so the marker itself is asked which ones
// are its ticks.
std::vector<platform::gui::RecordedBox> ticksDrawn(const game::fire& weapon) {
    std::vector<platform::gui::RecordedBox> out;
    for (const auto& box : platform::gui::recordedBoxes())
        if (weapon.hitMarker().isTick(box)) out.push_back(box);
    return out;
}

// One bullet down the range's aim, as one short press of the fire button fires.
void shootOnce(PlayerRange& range) {
    range.weapon().shootButtonDown();
    range.game().step(2);
    // Let go well before 0.3501 s, when a second bullet would be due.
    range.weapon().shootButtonUp();
}

// With x left at 0 the fighter stands in the line of fire; a test gives another x to keep it in
// the scene but out of the bullet's way.
std::string fighter(const std::string& name, int health, float x = 0) {
    return PlayerRange::box(name, "Enemy", 10,
                            R"({"type": "enemy", "health": )" + std::to_string(health) + "}", x);
}

// The head zone is a separate box straight ahead, tied to its fighter by name. The fighter must
// stand aside, or its own box would share the same place.
std::string headOf(const std::string& body) {
    return PlayerRange::box("Head", "HeadShot", 10,
                            R"({"type": "hs", "isisRat": ")" + body + R"("})");
}

struct MarkCase {
    const char* name;
    std::string target;
    // Empty when the shot should show no mark.
    std::optional<HitKind> mark;
};

class HitMark : public ::testing::TestWithParam<MarkCase> {
  protected:
    // As a fixture member it is built before the test body creates its range and destroyed after
    // that range is gone.
    HudSettings settings;
};

TEST_P(HitMark, OneShotShowsTheMarkOfWhatItStruck) {
    const MarkCase& c = GetParam();
    PlayerRange range;
    range.load(c.target);
    shootOnce(range);
    EXPECT_EQ(range.weapon().hitMarker().shown(), c.mark);
    const auto ticks = ticksDrawn(range.weapon());
    ASSERT_EQ(ticks.size(), c.mark ? 4u : 0u);
    // Four ticks, one in each corner around the crosshair.
    float x = 0, y = 0;
    for (const auto& t : ticks) {
        // Sums the ticks' centres. Ticks placed evenly around the crosshair average out to the
        // screen's centre, whatever their size or distance from it.
        x += t.rect.x + t.rect.width / 2;
        y += t.rect.y + t.rect.height / 2;
    }
    if (!ticks.empty()) {
        EXPECT_NEAR(x / 4, float(platform::gui::screenWidth()) / 2, 0.5f);
        EXPECT_NEAR(y / 4, float(platform::gui::screenHeight()) / 2, 0.5f);
    }
    range.game().stepSeconds(0.5f);
    EXPECT_EQ(range.weapon().hitMarker().shown(), std::nullopt) << "a mark goes in half a second";
    EXPECT_TRUE(ticksDrawn(range.weapon()).empty());
}

// Health decides between a hit and a kill, with 20 taken for the body and 60 for the head: 100
// falls to 80 or 40 and the fighter stands, while 20 falls to 0 on a body hit and 40 to -20 on a
// head hit.
INSTANTIATE_TEST_SUITE_P(
    Struck, HitMark,
    ::testing::Values(
        MarkCase{"BodyHitLeavesTheFighterStanding", fighter("Fighter", 100), HitKind::body},
        MarkCase{"HeadHitLeavesTheFighterStanding",
                 fighter("Fighter", 100, 20) + ", " + headOf("Fighter"), HitKind::head},
        MarkCase{"BodyHitKills", fighter("Fighter", 20), HitKind::kill},
        MarkCase{"HeadHitKills", fighter("Fighter", 40, 20) + ", " + headOf("Fighter"),
                 HitKind::kill},
        MarkCase{"PracticeTargetIsNoFighter",
                 fighter("Fighter", 40, 20) + ", " + PlayerRange::box("Target", "prac", 10),
                 std::nullopt},
        MarkCase{"WallIsNoFighter",
                 fighter("Fighter", 40, 20) + ", " + PlayerRange::box("Wall", "Untagged", 10),
                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The tick's side as each kind draws it.
float tickSide(const std::string& target) {
    // A new range for each call, so no mark from an earlier shot can still be showing when the
    // next is measured.
    PlayerRange range;
    range.load(target);
    range.weapon().shootButtonDown();
    range.game().step(2);
    const auto ticks = ticksDrawn(range.weapon());
    // Zero for no ticks, which the test's first check then catches instead of comparing sizes that
    // were never drawn.
    return ticks.empty() ? 0 : ticks.front().rect.width;
}

TEST(HitMarkStrength, AHeadHitIsLargerThanABodyHitAndAKillLargerStill) {
    HudSettings settings;
    const float body = tickSide(fighter("Fighter", 100));
    const float head = tickSide(fighter("Fighter", 100, 20) + ", " + headOf("Fighter"));
    const float kill = tickSide(fighter("Fighter", 20));
    EXPECT_GT(body, 0);
    EXPECT_GT(head, body);
    EXPECT_GT(kill, head);
}

TEST(HitMarkStrength, AWeakerHitDoesNotCutAKillsMarkShort) {
    HudSettings settings;
    PlayerRange range;
    range.load(fighter("Fighter", 20) + ", " + fighter("Other", 100, 20));
    shootOnce(range);
    ASSERT_EQ(range.weapon().hitMarker().shown(), HitKind::kill);
    // The next bullet strikes a fighter's body while the kill's mark is still up.
    range.game().at("Fighter").setPosition({-40, PlayerRange::eyeHeight, 10});
    // The two fighters trade places, so the same straight aim now meets Other, whose 100 health
    // lets it survive the hit.
    range.game().at("Other").setPosition({0, PlayerRange::eyeHeight, 10});
    range.game().step();
    shootOnce(range);
    // Without this check a miss would also leave the kill's mark up, and the test would pass for
    // the wrong reason. One body hit takes 100 to 80.
    EXPECT_EQ(range.game().component<game::enemy>("Other").health, 80)
        << "the second bullet struck";
    EXPECT_EQ(range.weapon().hitMarker().shown(), HitKind::kill);
}

TEST(KillPulse, TheCountersRimSwellsOnAKillAndSettlesBack) {
    HudSettings settings;
    PlayerRange range;
    range.load(fighter("Fighter", 20));
    auto& counter = range.game().component<platform::ui::Text>("HUD/KillCount");
    // The resting values are read before the shot, because counter is a reference and shows the
    // pulse as it happens.
    const float rim = counter.outlineWidth;
    const platform::Color rimColor = counter.outlineColor;
    shootOnce(range);
    EXPECT_EQ(counter.color, platform::Color::red()) << "the tally's red stays";
    EXPECT_GT(counter.outlineWidth, rim);
    EXPECT_NE(counter.outlineColor, rimColor);
    range.game().stepSeconds(0.6f);
    EXPECT_EQ(counter.outlineWidth, rim);
    EXPECT_EQ(counter.outlineColor, rimColor);
}

TEST(HitMarkOff, TheSettingOffShowsNoMarkAndNoPulse) {
    HudSettings settings;
    // Must come after HudSettings, whose constructor would switch the marks back on, and before
    // the load.
    game::gameSettings().hud.hitMarkers = false;
    PlayerRange range;
    range.load(fighter("Fighter", 20));
    auto& counter = range.game().component<platform::ui::Text>("HUD/KillCount");
    const float rim = counter.outlineWidth;
    shootOnce(range);
    // 20 - 20 = 0: the fighter was struck and killed, so the missing mark and pulse are due to the
    // setting and not to a miss.
    EXPECT_EQ(range.game().component<game::enemy>("Fighter").health, 0) << "the shot still counts";
    EXPECT_EQ(range.weapon().hitMarker().shown(), std::nullopt);
    EXPECT_TRUE(ticksDrawn(range.weapon()).empty());
    EXPECT_EQ(counter.outlineWidth, rim);
}

// A watch over the range's pause menu, as the HUD of a level has.
const std::string kPanelWatch =
    R"({"name": "Watch", "components": [{"type": "PanelCover", "panels": ["HUD/MainMenu"]}]})";

TEST(HitMarkUnderPanels, APanelOverTheHudHidesTheMarkShowingWhenItOpened) {
    HudSettings settings;
    PlayerRange range;
    range.load(fighter("Fighter", 100) + ", " + kPanelWatch);
    shootOnce(range);
    // The mark has to be on screen first, or its absence under the menu would prove nothing.
    ASSERT_EQ(ticksDrawn(range.weapon()).size(), 4u);
    range.weapon().Pause();
    range.game().step();
    // The mark is still held but not drawn. With game time stopped it does not run out, so the
    // empty list below comes from the panel and not from the mark's age.
    EXPECT_EQ(range.weapon().hitMarker().shown(), HitKind::body)
        << "game time stands still under the menu";
    EXPECT_TRUE(ticksDrawn(range.weapon()).empty());
}

}  // namespace
