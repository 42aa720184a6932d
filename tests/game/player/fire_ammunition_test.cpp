// The ammunition and health strips, and the reload.

#include <gtest/gtest.h>

#include <string>

#include "game/player/fire.h"
#include "platform/anim/animation.h"
#include "player_range.h"

namespace {

using testing_support::PlayerRange;

// One row serves both strips: amount is bullets in one suite and health in the other.
struct StripRow {
    int32_t amount;
    int icons;
};

class AmmunitionStrip : public ::testing::TestWithParam<StripRow> {};

// The count is amount / 3 + 1, at most ten, and zero only at zero: 26 gives 8 + 1 = 9, while 30
// would give 11 and is held at 10.
TEST_P(AmmunitionStrip, ShowsOneIconPerThreeBullets) {
    // Each row needs a fresh range, because hidden icons do not return when the amount rises to
    // anything short of full.
    PlayerRange range;
    range.load();
    range.weapon().ammoAmount = GetParam().amount;
    range.weapon().Ammo();
    EXPECT_EQ(range.visibleIcons("AmmoStrip"), GetParam().icons);
    EXPECT_EQ(range.game().text("HUD/AmmoText"), std::to_string(GetParam().amount));
    EXPECT_EQ(range.game().text("HUD/CartridgeText"), "1");
}

// Each pair is the highest and lowest amount showing the same icons, such as 26 and 24 for nine.
// The top band is four wide, 27 to 30, and the bottom one holds just 2 and 1.
INSTANTIATE_TEST_SUITE_P(
    EveryRowAtBothEnds, AmmunitionStrip,
    ::testing::Values(StripRow{30, 10}, StripRow{27, 10}, StripRow{26, 9}, StripRow{24, 9},
                      StripRow{23, 8}, StripRow{21, 8}, StripRow{20, 7}, StripRow{18, 7},
                      StripRow{17, 6}, StripRow{15, 6}, StripRow{14, 5}, StripRow{12, 5},
                      StripRow{11, 4}, StripRow{9, 4}, StripRow{8, 3}, StripRow{6, 3},
                      StripRow{5, 2}, StripRow{3, 2}, StripRow{2, 1}, StripRow{1, 1},
                      StripRow{0, 0}),
    [](const auto& info) { return "Ammo" + std::to_string(info.param.amount); });

class HealthStrip : public ::testing::TestWithParam<StripRow> {};

// Here the count is amount / 10 + 1 with the same cap, so 90 already shows all ten and 10 still
// shows two.
TEST_P(HealthStrip, ShowsOneIconPerTenHealthAndTheFirstAboveZero) {
    PlayerRange range;
    range.load();
    range.weapon().healthAmount = GetParam().amount;
    range.weapon().playerHit();
    EXPECT_EQ(range.visibleIcons("HealthStrip"), GetParam().icons);
    EXPECT_EQ(range.game().text("HUD/HealthText"), std::to_string(GetParam().amount));
}

INSTANTIATE_TEST_SUITE_P(
    EveryRow, HealthStrip,
    ::testing::Values(StripRow{100, 10}, StripRow{90, 10}, StripRow{80, 9}, StripRow{70, 8},
                      StripRow{60, 7}, StripRow{50, 6}, StripRow{40, 5}, StripRow{30, 4},
                      StripRow{20, 3}, StripRow{10, 2}, StripRow{0, 0}),
    [](const auto& info) { return "Health" + std::to_string(info.param.amount); });

TEST(Strips, IconsComeBackOnlyAtAFullCount) {
    PlayerRange range;
    range.load();
    auto& weapon = range.weapon();
    weapon.ammoAmount = 0;
    weapon.Ammo();
    // On a fresh strip 15 bullets would show six icons; after the drop to zero none of them
    // return.
    weapon.ammoAmount = 15;
    weapon.Ammo();
    EXPECT_EQ(range.visibleIcons("AmmoStrip"), 0);
    weapon.ammoAmount = 30;
    weapon.Ammo();
    EXPECT_EQ(range.visibleIcons("AmmoStrip"), 10);
    weapon.healthAmount = 0;
    weapon.playerHit();
    // Health follows the same rule: 50 would show six icons on a fresh strip, but stays at none
    // until 100.
    weapon.healthAmount = 50;
    weapon.playerHit();
    EXPECT_EQ(range.visibleIcons("HealthStrip"), 0);
    weapon.healthAmount = 100;
    weapon.playerHit();
    EXPECT_EQ(range.visibleIcons("HealthStrip"), 10);
}

struct ReloadCase {
    const char* name;
    int32_t ammo, spares;
    int32_t ammoAfter, sparesAfter;
    bool reloads;
};

class Reload : public ::testing::TestWithParam<ReloadCase> {};

// A reload needs fewer than 30 bullets and at least one spare. Bullets left in the magazine are
// not carried over: at 29 the spare is spent for a gain of one.
TEST_P(Reload, SpendsAWholeSpareOnAFullMagazine) {
    const ReloadCase& c = GetParam();
    PlayerRange range;
    range.load();
    auto& weapon = range.weapon();
    weapon.ammoAmount = c.ammo;
    weapon.cartridges = c.spares;
    // Draws the strip at the starting amount, so a refused reload with 10 bullets is checked
    // against a partial strip and not the full one from loading.
    weapon.Ammo();
    weapon.reloadCartridges();
    EXPECT_EQ(weapon.ammoAmount, c.ammoAfter);
    EXPECT_EQ(weapon.cartridges, c.sparesAfter);
    EXPECT_EQ(range.played("reload"), c.reloads ? 1 : 0);
    auto& hands = range.game().component<platform::anim::Animation>("Player/Head/Camera/Hands");
    // No step is run after the call, so the clip must be playing as soon as reloadCartridges
    // returns.
    EXPECT_EQ(hands.isPlaying("Hands.001|Reload1"), c.reloads);
    EXPECT_EQ(range.game().text("HUD/AmmoText"), std::to_string(c.ammoAfter));
    EXPECT_EQ(range.game().text("HUD/CartridgeText"), std::to_string(c.sparesAfter));
    // A reload ends at 30, the full count at which all hidden icons come back.
    EXPECT_EQ(range.visibleIcons("AmmoStrip"), c.reloads ? 10 : PlayerRange::ammoIcons(c.ammo));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reload,
    ::testing::Values(ReloadCase{"At29", 29, 1, 30, 0, true},
                      ReloadCase{"EmptyWithTwoSpares", 0, 2, 30, 1, true},
                      ReloadCase{"At30", 30, 1, 30, 1, false},
                      ReloadCase{"NoSpare", 10, 0, 10, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
