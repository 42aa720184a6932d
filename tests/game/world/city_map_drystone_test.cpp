// Dry-stone walls: the wall's box stays its collider and is not drawn; its body and coping
// stones stand on the wall's base and cover its whole length with an uneven top.

#include "game/world/city_map_drystone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace {

using platform::Vec3;

// Parses small maps holding one wall marked dry and checks the pieces that come out. Each table
// row gives a map and the numbers its wall should reach; the parameterised test finds the
// collider, the body and the coping stones by name, then measures the stones in the wall's own
// axes. A separate test parses a wall with no support and expects a load error.
struct DryWall {
    const char* name;
    const char* map;
    // Worked out from the map text: the first wall runs from x = -10 to 12, so 22 m; the turned
    // one spans 17 by 13, about 21.4 m.
    float base, height, length;
};

// Along x and turned; low on a terrace, and a field wall nearly man-high.
const DryWall kWalls[] = {
    {"LowOnATerrace",
     R"({"ground": [{"at": [0, 0], "size": [60, 60], "surface": "grass", "top": 0.25}],
         "walls": [{"name": "Dry", "from": [-10, 3], "to": [12, 3], "height": 0.5,
                    "thickness": 0.5, "base": 0.25, "dry": true}]})",
     0.25f, 0.5f, 22},
    {"Turned",
     R"({"ground": [{"at": [0, 0], "size": [60, 60], "surface": "grass"}],
         "walls": [{"name": "Dry", "from": [-8, -6], "to": [9, 7], "height": 1.6,
                    "thickness": 0.6, "dry": true}]})",
     0, 1.6f, std::hypot(17.0f, 13.0f)},
};

class CityMapDryStone : public ::testing::TestWithParam<DryWall> {};

TEST_P(CityMapDryStone, StandsOnItsBaseAndCopesItsWholeLengthUnevenly) {
    const DryWall& w = GetParam();
    const auto map = game::CityMapData::parse(w.map, "maps/t.json");
    const game::MapPiece* wall = nullptr;
    const game::MapPiece* body = nullptr;
    std::vector<const game::MapPiece*> stones;
    for (const auto& p : map.pieces) {
        if (p.name == "Dry") wall = &p;
        if (p.name == "DryBody") body = &p;
        if (p.name.rfind("DryCope", 0) == 0) stones.push_back(&p);
    }
    ASSERT_TRUE(wall && body);
    EXPECT_TRUE(wall->solid);
    EXPECT_FALSE(wall->drawn) << "the stones are drawn instead";
    EXPECT_NEAR(wall->size.y, w.height, 1e-4f) << "the collider keeps the wall's height";
    EXPECT_FALSE(body->solid);
    EXPECT_NEAR(body->position.y - body->size.y / 2, w.base, 1e-4f) << "on the ground";
    // At least one stone for each full 3.2 m: 22 / 3.2 = 6.9 is cut to 6. Stopping here also means
    // low and high are set by real stones before they are compared.
    ASSERT_GE(stones.size(), size_t(w.length / 3.2f));

    // In the wall's own axes: the stones end to end along it, over its faces, at its top.
    float covered = 0, low = 1e9f, high = -1e9f;
    for (const auto* s : stones) {
        EXPECT_FALSE(s->solid) << s->name;
        // Undoing the wall's turn puts its length on z and its thickness on x, so the same limits
        // serve the straight and the turned wall.
        const Vec3 local = wall->rotation.inverse() * (s->position - wall->position);
        EXPECT_LE(std::abs(local.z) + s->size.z / 2, w.length / 2 + 0.03f) << s->name;
        EXPECT_GT(s->size.x, wall->size.x) << s->name << " overhangs the faces";
        const float top = wall->position.y + local.y + s->size.y / 2;
        EXPECT_NEAR(top, w.base + w.height, game::kDryStoneRise + 0.03f) << s->name;
        const float bottom = wall->position.y + local.y - s->size.y / 2;
        EXPECT_LT(bottom, body->position.y + body->size.y / 2) << s->name << " sits in the body";
        covered += s->size.z;
        low = std::min(low, top), high = std::max(high, top);
    }
    // Each stone is allowed 3 cm of joint: seven stones on 22 m must add up to more than 22 - 0.21
    // - 0.05 = 21.74 m.
    EXPECT_GT(covered, w.length - 0.03f * float(stones.size()) - 0.05f) << "no long bare top";
    EXPECT_GT(high - low, 0.03f) << "an uneven top";
}

INSTANTIATE_TEST_SUITE_P(Cases, CityMapDryStone, ::testing::ValuesIn(kWalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CityMapDryStone, OneHangingInTheAirIsAnErrorNamingIt) {
    try {
        game::CityMapData::parse(
            R"({"ground": [{"at": [0, 0], "size": [20, 20], "surface": "grass"}],
                "walls": [{"from": [0, 0], "to": [5, 0], "height": 0.8, "base": 2, "dry": true}]})",
            "maps/t.json");
        FAIL() << "accepted";
    } catch (const game::CityMapError& e) {
        // rfind from position 0 gives 0 only when the message starts with this text, so what
        // follows may vary. The map gives the wall no name, and the message must call it Wall0.
        EXPECT_EQ(
            std::string(e.what()).rfind("maps/t.json: /walls/0: (\"Wall0\") stands on nothing", 0),
            0u)
            << e.what();
    }
}

}  // namespace
