// A burnt car keeps a whole car's footprint as its collider, lower, and every drawn part of it
// lies inside that box: no glass, and rims instead of tyres down on the ground.

#include "game/world/city_map_wreck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/world/city_map_data.h"

namespace {

using platform::Vec3;

// Parses a map holding a single burnt car, takes its undrawn collider as the reference box, then
// measures the other "Cars" pieces against it.
TEST(CityMapWreck, ABurntCarsPartsLieInItsColliderAndItSitsOnItsRims) {
    const auto map = game::CityMapData::parse(R"({"groundLevel": 0.02,
        "ground": [{"at": [0, 0], "size": [40, 40], "surface": "concrete", "top": 0.02}],
        "cars": [{"name": "Wreck", "at": [3, -2], "yaw": 176, "burnt": true, "color": [0.2, 0.3, 0.6]}]})",
                                              "maps/t.json");
    // Relies on parse order: the ground slab is piece 0 and the collider follows. The name check
    // stops the test if that order changes.
    const game::MapPiece& hull = map.pieces[1];
    ASSERT_EQ(hull.name, "Wreck");
    EXPECT_TRUE(hull.solid);
    EXPECT_FALSE(hull.drawn);
    EXPECT_NEAR(hull.size.y, game::kBurntCarHeight, 1e-4f);
    EXPECT_NEAR(hull.position.y - hull.size.y / 2, 0.02f, 1e-4f) << "on the road";
    int rims = 0;
    float roof = 0;
    for (const auto& p : map.pieces) {
        if (p.group != "Cars" || &p == &hull) continue;
        EXPECT_FALSE(p.solid) << p.name;
        EXPECT_EQ(p.name.find("Cabin"), std::string::npos) << "no glazed cabin";
        EXPECT_EQ(p.name.find("Wheel"), std::string::npos) << "no tyres";
        float top = -1e9f, bottom = 1e9f;
        for (int c = 0; c < 8; ++c) {
            // The three low bits of c pick the signs, so c = 5 gives +x, -y, +z.
            const Vec3 corner{(c & 1 ? 0.5f : -0.5f) * p.size.x, (c & 2 ? 0.5f : -0.5f) * p.size.y,
                              (c & 4 ? 0.5f : -0.5f) * p.size.z};
            // Goes from part space to world, then into the collider's frame, where its box is
            // centred on zero. World axes would not line up with a car at yaw 176.
            const Vec3 local =
                hull.rotation.inverse() * (p.position + p.rotation * corner - hull.position);
            EXPECT_LE(std::abs(local.x), hull.size.x / 2 + 1e-3f) << p.name;
            EXPECT_LE(std::abs(local.y), hull.size.y / 2 + 1e-3f) << p.name;
            EXPECT_LE(std::abs(local.z), hull.size.z / 2 + 1e-3f) << p.name;
            top = std::max(top, local.y), bottom = std::min(bottom, local.y);
        }
        if (p.name.find("Rim") != std::string::npos) {
            ++rims;
            // Heights are relative to the collider's centre, so minus half its height is the road.
            EXPECT_NEAR(bottom, -hull.size.y / 2, 0.01f) << p.name << " on the ground";
        }
        roof = std::max(roof, top);
    }
    EXPECT_EQ(rims, 4);
    // The corner checks cap the parts' height; this stops the collider standing 0.08 or more above
    // them.
    EXPECT_GT(roof, hull.size.y / 2 - 0.08f) << "the collider is no taller than the wreck";
}

}  // namespace
