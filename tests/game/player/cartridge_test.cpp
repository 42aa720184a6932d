// Pickups: ammunition boxes and vests taken by the player body walking into them.

#include <gtest/gtest.h>

#include <string>

#include "game/player/cartridge.h"
#include "game/player/fire.h"
#include "player_range.h"

namespace {

using testing_support::PlayerRange;

// A pickup trigger 20 m aside; `shapes` trigger boxes on the one object.
std::string pickup(const std::string& tag, int shapes = 1) {
    std::string components;
    // Box i is centred at x = 0.2 * i, so two unit boxes overlap by 0.8 and both reach the player
    // in the same step. The comma after each box is needed because the cartridge component always
    // follows.
    for (int i = 0; i < shapes; ++i)
        components += R"({"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1], "center": [)" +
                      std::to_string(0.2 * i) + R"(, 0, 0]}, )";
    return R"({"name": "Pickup", "tag": ")" + tag + R"(", "position": [20, 1, 0], "components": [)" +
           components +
           R"({"type": "cartridge", "reLoadSound": "ammo_pickup", "reLifeSound": "vest_pickup"}]})";
}

struct PickupCase {
    const char* name;
    std::string tag;
    int shapes;
    int32_t ammo, health, isDead;
    int32_t ammoAfter, sparesAfter, healthAfter;
    const char* sound;  // "" for none
    bool taken;
};

class Pickup : public ::testing::TestWithParam<PickupCase> {};

TEST_P(Pickup, GivesByItsTagOnce) {
    // The pickup loads 20 m aside so that ammunition, health and isDead can be set before any
    // contact; moving it onto the player is what starts the pickup.
    const PickupCase& c = GetParam();
    PlayerRange range;
    range.load(pickup(c.tag, c.shapes));
    auto& weapon = range.weapon();
    weapon.ammoAmount = c.ammo;
    // Redraws the strip from the new amount. Without it the untouched case at 12 bullets would
    // still show the full strip of ten icons instead of five.
    weapon.Ammo();
    weapon.healthAmount = c.health;
    weapon.playerHit();
    // Set after playerHit so that the case's own value stands, whatever that call does at zero
    // health.
    weapon.isDead = c.isDead;
    range.game().at("Pickup").setPosition({0, 1, 0});
    range.game().stepSeconds(0.1f);

    EXPECT_EQ(weapon.ammoAmount, c.ammoAfter);
    EXPECT_EQ(weapon.cartridges, c.sparesAfter);
    EXPECT_EQ(weapon.healthAmount, c.healthAfter);
    // The sum over both sounds catches a wrong or repeated one; the check below then says which it
    // was. An empty name starts with the terminating zero, so it counts as no sound.
    EXPECT_EQ(range.played("ammo_pickup") + range.played("vest_pickup"), *c.sound ? 1 : 0);
    if (*c.sound) {
        EXPECT_EQ(range.played(c.sound), 1);
    }
    EXPECT_EQ(range.game().find("Pickup") == nullptr, c.taken);
    EXPECT_EQ(range.visibleIcons("AmmoStrip"), PlayerRange::ammoIcons(c.ammoAfter));
    EXPECT_EQ(range.game().text("HUD/CartridgeText"), std::to_string(c.sparesAfter));
    // Healing from 40 must bring the strip from five icons back to ten.
    if (c.healthAfter == 100) {
        EXPECT_EQ(range.visibleIcons("HealthStrip"), 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pickup,
    ::testing::Values(
        PickupCase{"BoxOnAFullMagazineAddsASpare", "cartridge", 1, 30, 100, 0, 30, 2, 100,
                   "ammo_pickup", true},
        PickupCase{"BoxOnAnEmptyMagazineFillsItToo", "cartridge", 1, 0, 100, 0, 30, 2, 100,
                   "ammo_pickup", true},
        PickupCase{"VestAt40Heals", "vest", 1, 30, 40, 0, 30, 1, 100, "vest_pickup", true},
        PickupCase{"VestWhileDeadIsUsedUpWithoutHealing", "vest", 1, 30, 0, 1, 30, 1, 0,
                   "vest_pickup", true},
        PickupCase{"TwoContactsInOneStepTakeItOnce", "cartridge", 2, 12, 100, 0, 30, 2, 100,
                   "ammo_pickup", true},
        PickupCase{"OtherTagStays", "Untagged", 1, 12, 100, 0, 12, 1, 100, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickupStart, FindsTheMainCamera) {
    PlayerRange range;
    range.load(pickup("vest"));
    EXPECT_EQ(range.game().component<game::cartridge>("Pickup").cameraposition.get(),
              &range.game().at("Player/Head/Camera"));
}

}  // namespace
