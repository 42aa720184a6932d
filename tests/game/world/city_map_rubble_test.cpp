// Rubble heaps: the core a walker collides with is what is drawn of the heap's mass, and its
// dressing (slabs, blocks, rebar) stays close round it, so nothing drawn stands where a shot or
// a walker passes through, nor does an invisible wall stand beside it.

#include "game/world/city_map_rubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace {

using platform::Quat;
using platform::Vec3;

struct Heap {
    const char* name;
    const char* entry;  // one entry of "rubble", on ground whose top is 0.5
};

const Heap kHeaps[] = {
    {"Small", R"({"name": "H", "at": [2, 3], "size": [1.0, 0.9], "height": 0.4})"},
    {"Long", R"({"name": "H", "at": [-4, 1], "size": [5, 2.2], "height": 1.2, "yaw": 4})"},
    {"Turned", R"({"name": "H", "at": [6, -5], "size": [3, 2.4], "height": 1.0, "yaw": 35})"},
    {"Loose", R"({"name": "H", "at": [0, 0], "size": [1.4, 1], "height": 0.3, "solid": false})"},
};

std::string mapOf(const Heap& h) {
    return std::string(R"({"groundLevel": 0.5, "ground": [{"at": [0, 0], "size": [40, 40],
        "surface": "concrete", "top": 0.5}], "rubble": [)") +
           h.entry + "]}";
}

// The corners of a piece, in the frame of `turn` about `origin`.
std::vector<Vec3> corners(const game::MapPiece& p, Quat turn, Vec3 origin) {
    std::vector<Vec3> out;
    for (int c = 0; c < 8; ++c) {
        const Vec3 k{(c & 1 ? 0.5f : -0.5f) * p.size.x, (c & 2 ? 0.5f : -0.5f) * p.size.y,
                     (c & 4 ? 0.5f : -0.5f) * p.size.z};
        out.push_back(turn.inverse() * (p.position + p.rotation * k - origin));
    }
    return out;
}

class CityMapRubble : public ::testing::TestWithParam<Heap> {};

TEST_P(CityMapRubble, ItsColliderIsItsDrawnCoreAndTheDressingStaysRoundIt) {
    const auto map = game::CityMapData::parse(mapOf(GetParam()), "maps/t.json");
    const bool solid = std::string(GetParam().entry).find("\"solid\": false") == std::string::npos;
    std::vector<const game::MapPiece*> core, dressing;
    for (const auto& p : map.pieces) {
        if (p.group != "Rubble") continue;
        EXPECT_EQ(p.entry, "/rubble/0") << p.name;
        EXPECT_TRUE(p.drawn) << p.name;
        (p.name == "H" || p.name == "HTop" ? core : dressing).push_back(&p);
    }
    ASSERT_EQ(core.size(), 2u);
    ASSERT_GE(dressing.size(), 8u) << "slabs, blocks and rebar";
    const game::MapPiece& low = *core[0];
    EXPECT_TRUE(low.stands);
    const Quat turn = low.rotation;
    const Vec3 foot{low.position.x, 0.5f, low.position.z};
    // The core's extent in the heap's frame: what a walker bumps into, and what is drawn.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto* c : core) {
        EXPECT_EQ(c->solid, solid) << c->name;
        for (const Vec3 k : corners(*c, turn, foot))
            lo = {std::min(lo.x, k.x), std::min(lo.y, k.y), std::min(lo.z, k.z)},
            hi = {std::max(hi.x, k.x), std::max(hi.y, k.y), std::max(hi.z, k.z)};
    }
    EXPECT_NEAR(lo.y, -0.05f, 1e-3f) << "sunk a little into the ground";
    for (const auto* d : dressing) {
        EXPECT_FALSE(d->solid) << d->name;
        for (const Vec3 k : corners(*d, turn, foot)) {
            EXPECT_GE(k.x, lo.x - game::kRubbleSpill - 1e-3f) << d->name;
            EXPECT_LE(k.x, hi.x + game::kRubbleSpill + 1e-3f) << d->name;
            EXPECT_GE(k.z, lo.z - game::kRubbleSpill - 1e-3f) << d->name;
            EXPECT_LE(k.z, hi.z + game::kRubbleSpill + 1e-3f) << d->name;
            EXPECT_LE(k.y, hi.y + game::kRubbleRise + 1e-3f) << d->name;
            EXPECT_GE(k.y, -0.35f) << d->name << " not deep under the ground";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CityMapRubble, ::testing::ValuesIn(kHeaps),
                         [](const auto& info) { return std::string(info.param.name); });

// A heap left in the air, solid or not, is named by the footing check.
TEST(CityMapRubble, OneHangingInTheAirIsAnErrorNamingIt) {
    for (const char* solid : {"true", "false"}) {
        try {
            game::CityMapData::parse(
                std::string(R"({"ground": [{"at": [0, 0], "size": [20, 20], "surface": "concrete"}],
                    "rubble": [{"at": [0, 0], "size": [2, 2], "base": 0},
                               {"name": "Up", "at": [5, 5], "size": [2, 2], "base": 1.5, "solid": )") +
                    solid + "}]}",
                "maps/t.json");
            ADD_FAILURE() << "accepted with solid " << solid;
        } catch (const game::CityMapError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(
                          "maps/t.json: /rubble/1: (\"Up\") stands on nothing", 0),
                      0u)
                << e.what();
        }
    }
}

}  // namespace
