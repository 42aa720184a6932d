// A river's banks fall from the land at the channel's edges to under the water, and the water
// reaches in under them: from the bank nothing shows between land, bank and water.

#include "game/world/city_map_river.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace {

using platform::Vec3;

// The top face's two long edges of a bank, each by its middle point.
struct BankTop {
    Vec3 high, low;
};

BankTop topOf(const game::MapPiece& bank) {
    const Vec3 up = bank.rotation * Vec3{0, bank.size.y / 2, 0};
    const Vec3 across = bank.rotation * Vec3{bank.size.x / 2, 0, 0};
    const Vec3 a = bank.position + up + across, b = bank.position + up - across;
    return a.y > b.y ? BankTop{a, b} : BankTop{b, a};
}

// A river along z at x = 10, between grass at the banks' height.
constexpr const char* kRiver = R"({"groundLevel": 0,
    "ground": [{"at": [-10, 0], "size": [28, 60], "surface": "grass"},
               {"at": [30, 0], "size": [28, 60], "surface": "grass"},
               {"name": "Bed", "at": [10, 0], "size": [12, 60], "surface": "grass", "top": -1}],
    "rivers": [{"name": "R", "from": [10, -30], "to": [10, 30], "width": 12, "water": -0.6,
                "bank": 0, "slope": 2.5}]})";

TEST(CityMapRiver, BanksMeetTheLandAndGoUnderTheWaterWhichReachesUnderThem) {
    const auto map = game::CityMapData::parse(kRiver, "maps/t.json");
    const game::MapPiece* water = nullptr;
    std::vector<const game::MapPiece*> banks;
    int stones = 0, reeds = 0;
    for (const auto& p : map.pieces) {
        if (p.group != "River") continue;
        EXPECT_FALSE(p.solid) << p.name << ": the map's own walls keep walkers out";
        EXPECT_EQ(p.entry, "/rivers/0") << p.name;
        if (p.name == "RWater") water = &p;
        if (p.name.rfind("RBank", 0) == 0) banks.push_back(&p);
        stones += p.name.rfind("RStone", 0) == 0;
        reeds += p.name.rfind("RReed", 0) == 0;
        // Nothing of the river strays out of its channel or over the land.
        EXPECT_LE(std::abs(p.position.x - 10), 6.0f) << p.name;
        EXPECT_LE(p.position.y, 0.8f) << p.name;
    }
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_GT(stones, 40) << "stones all along both waterlines";
    EXPECT_GT(reeds, 20);
    const float waterTop = water->position.y + water->size.y / 2;
    EXPECT_NEAR(waterTop, -0.6f, 1e-4f);
    for (const auto* bank : banks) {
        EXPECT_TRUE(bank->stands) << bank->name;
        EXPECT_GE(bank->size.z, water->size.z) << bank->name << " runs the water's length";
        const BankTop top = topOf(*bank);
        const float highOut = std::abs(top.high.x - 10), lowOut = std::abs(top.low.x - 10);
        EXPECT_GE(highOut, 6.0f) << bank->name << " reaches the channel's edge";
        // Where it passes the edge, at the land's height: no step and no gap.
        const float share = (highOut - 6.0f) / (highOut - lowOut);
        EXPECT_NEAR(top.high.y + (top.low.y - top.high.y) * share, 0.0f, 0.01f) << bank->name;
        EXPECT_LT(top.low.y, waterTop - 0.05f) << bank->name << " goes under the water";
        // The water's edge is under the bank's top face.
        const float edge = water->size.x / 2;
        ASSERT_GT(edge, lowOut) << bank->name;
        ASSERT_LT(edge, highOut) << bank->name;
        const float at = (highOut - edge) / (highOut - lowOut);
        EXPECT_GT(top.high.y + (top.low.y - top.high.y) * at, waterTop) << bank->name;
    }
}

// In Efrîn the banks slope down from the foot of the stone embankments along the channel.
TEST(CityMapRiver, EfrinsBanksStartAtTheEmbankmentsFaces) {
    const auto map = game::CityMapData::readFile(
        std::string(VELMOR_SOURCE_CONTENT_DIR) + "/maps/efrin.json", "maps/efrin.json");
    std::vector<const game::MapPiece*> walls;
    int banks = 0;
    for (const auto& p : map.pieces)
        if (p.group == "Walls" && p.name.rfind("Bank", 0) == 0) walls.push_back(&p);
    for (const auto& p : map.pieces) {
        if (p.group != "River" || p.name.find("Bank") == std::string::npos) continue;
        ++banks;
        const BankTop top = topOf(p);
        bool against = false;
        for (const auto* w : walls) {
            const float inner = w->position.x > top.low.x ? w->position.x - w->size.x / 2
                                                          : w->position.x + w->size.x / 2;
            const bool alongside =
                std::abs(w->position.z - p.position.z) < (w->size.z + p.size.z) / 2;
            // The bank's top passes the wall's inner face above the wall's foot, under its top.
            if (!alongside || (top.high.x - inner) * (top.low.x - inner) >= 0) continue;
            const float share = (top.high.x - inner) / (top.high.x - top.low.x);
            const float y = top.high.y + (top.low.y - top.high.y) * share;
            against =
                against || (y > w->position.y - w->size.y / 2 && y < w->position.y + w->size.y / 2);
        }
        EXPECT_TRUE(against) << p.name;
    }
    EXPECT_EQ(banks, 4);
}

}  // namespace
