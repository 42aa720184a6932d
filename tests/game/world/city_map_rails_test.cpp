// Rails on stairs: which sides get them, that every post stands on a tread on its own side,
// and that they are drawn only, so a map with rails plays as the same map without.

#include "game/world/city_map_rails.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace {

using game::CityMapData;
using game::MapPiece;
using platform::Vec3;

// Builds maps with a flight of stairs and checks the rails that parsing adds to them. stairsMap
// puts a rails setting and an optional neighbouring block into one fixed flight, which serves the
// tests of sides, of unchanged solid pieces and of the bad setting; the test of posts and slopes
// writes its own flights. The checks pick pieces by group and name, and treadUnder ties a post's
// foot to the step below it.
std::string stairsMap(const char* rails, const char* beside = "") {
    return std::string(R"({"groundLevel": 0,
      "ground": [{"at": [0, 0], "size": [40, 40], "surface": "grass"}],
      "blocks": [)") +
           beside + R"(],
      "stairs": [{"name": "Up", "from": [0, 0, 0], "to": [0, 2, 8], "width": 3, "steps": 8,
                  "rails": ")" +
           rails + R"("}]})";
}

// A house along the stairs' right side (+x walking up +z), against it.
constexpr const char* kHouseOnTheRight =
    R"({"name": "House", "at": [4, 4], "size": [5, 10], "height": 4})";

struct SidesCase {
    const char* name;
    const char* rails;
    const char* beside;
    // Which sides should carry rails, left and right being those of someone going up.
    bool left, right;
};

// The flight is 3 m wide about x = 0, so its right edge is at 1.5; the house, 5 m wide about x =
// 4, starts at that same 1.5. With "open" that side gets no rail, while "both" puts one there all
// the same.
const SidesCase kSides[] = {
    {"OpenOnOpenGround", "open", "", true, true},
    {"OpenBesideAHouse", "open", kHouseOnTheRight, true, false},
    {"BothBesideAHouse", "both", kHouseOnTheRight, true, true},
    {"LeftOnly", "left", "", true, false},
    {"RightOnly", "right", "", false, true},
    {"None", "none", "", false, false},
};

class StairRailSides : public ::testing::TestWithParam<SidesCase> {};

bool hasPiece(const CityMapData& map, const std::string& prefix) {
    for (const MapPiece& p : map.pieces)
        if (p.group == "Rails" && p.name.rfind(prefix, 0) == 0) return true;
    return false;
}

TEST_P(StairRailSides, GoOnTheSidesAWalkerCouldStepOff) {
    const SidesCase& c = GetParam();
    const auto map = CityMapData::parse(stairsMap(c.rails, c.beside), "maps/t.json");
    EXPECT_EQ(hasPiece(map, "UpRailLeft"), c.left);
    EXPECT_EQ(hasPiece(map, "UpRailRight"), c.right);
}

INSTANTIATE_TEST_SUITE_P(Cases, StairRailSides, ::testing::ValuesIn(kSides),
                         [](const auto& info) { return std::string(info.param.name); });

// The tread under a point: the step whose footprint holds it, nullptr if none.
const MapPiece* treadUnder(const CityMapData& map, Vec3 p) {
    for (const MapPiece& s : map.pieces) {
        // Pieces of the group that are not drawn are passed over, so the answer is a visible step.
        if (s.group != "Stairs" || !s.drawn) continue;
        // Measured in the step's own axes, since a flight may run at a slant. Height is not
        // compared, so the caller has to check it.
        const Vec3 local = s.rotation.inverse() * (p - s.position);
        if (std::abs(local.x) <= s.size.x / 2 && std::abs(local.z) <= s.size.z / 2) return &s;
    }
    return nullptr;
}

// Flights in every direction, of every steepness the maps use.
TEST(StairRails, EveryPostStandsOnATreadOnItsOwnSideAndTheRailsFollowTheSlope) {
    // These maps hold a flight and nothing else, which the use of pieces[0] below depends on. The
    // second and third descend from "from" to "to", so going up is the other way there.
    for (
        const char* stairs : {
            R"({"name": "Up", "from": [0, 0, 0], "to": [0, 2, 8], "rails": "both"})",
            R"({"name": "Up", "from": [10, 2.4, 6], "to": [10, -0.35, 14], "rails": "both"})",
            R"({"name": "Up", "from": [-3, 3.2, 2], "to": [7, 0, -4], "width": 2, "rails": "both"})",
        }) {
        const auto map =
            CityMapData::parse(std::string(R"({"stairs": [)") + stairs + "]}", "maps/t.json");
        int posts = 0, rails = 0;
        for (const MapPiece& p : map.pieces) {
            if (p.group != "Rails") continue;
            EXPECT_TRUE(p.detail && !p.solid) << p.name << ": drawn only";
            EXPECT_EQ(p.entry, "/stairs/0") << p.name;
            const bool left = p.name.find("Left") != std::string::npos;
            if (p.name.find("Post") == std::string::npos) {
                ++rails;
                const Vec3 along = p.rotation * Vec3{0, 0, 1};
                const MapPiece& slope = map.pieces[0];
                const Vec3 run = slope.rotation * Vec3{0, 0, 1};
                // The absolute value lets a rail point up or down the flight; 0.999 allows about
                // 2.5 degrees between the two directions.
                EXPECT_GT(std::abs(platform::dot(along, run)), 0.999f)
                    << p.name << ": along the slope";
                continue;
            }
            ++posts;
            const Vec3 foot = p.position - Vec3{0, p.size.y / 2, 0};
            const MapPiece* tread = treadUnder(map, foot);
            ASSERT_NE(tread, nullptr) << stairs << ": " << p.name << " stands on no tread";
            const float top = tread->position.y + tread->size.y / 2;
            EXPECT_LE(foot.y, top) << p.name << " hangs over its tread";
            // With the check above, the foot may lie anywhere from flush with the step's top to
            // just under 5 cm below it.
            EXPECT_GT(foot.y, top - 0.05f) << p.name << " is sunk into its tread";
            // A tread's +z runs up the flight, so its -x is on the left going up.
            const Vec3 local = tread->rotation.inverse() * (foot - tread->position);
            EXPECT_EQ(local.x < 0, left) << p.name << " on the wrong side";
            // On a step 2 m wide the post must stand more than 0.7 m from the middle.
            EXPECT_GT(std::abs(local.x), tread->size.x / 2 - 0.3f) << p.name << ": at the edge";
        }
        EXPECT_GE(posts, 4) << stairs;
        EXPECT_EQ(rails, 4) << stairs << ": a hand rail and a middle one on each side";
    }
}

// Nothing a walker, a fighter or the navigation mesh meets changes with rails.
TEST(StairRails, LeaveEverySolidPieceAsItWas) {
    const auto without = CityMapData::parse(stairsMap("none", kHouseOnTheRight), "maps/t.json");
    const auto with = CityMapData::parse(stairsMap("both", kHouseOnTheRight), "maps/t.json");
    auto solids = [](const CityMapData& m) {
        std::vector<const MapPiece*> out;
        for (const MapPiece& p : m.pieces)
            if (p.solid && !p.detail) out.push_back(&p);
        return out;
    };
    const auto a = solids(without), b = solids(with);
    ASSERT_EQ(a.size(), b.size());
    // Compared by index, so rails must not change the order of the solid pieces either; the size
    // check before the loop keeps b[i] in range.
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->name, b[i]->name);
        EXPECT_EQ(a[i]->position, b[i]->position) << a[i]->name;
        EXPECT_EQ(a[i]->size, b[i]->size) << a[i]->name;
    }
}

TEST(StairRails, AnUnknownSideIsAnErrorNamingTheEntry) {
    try {
        CityMapData::parse(stairsMap("middle"), "maps/t.json");
        FAIL() << "no error";
    } catch (const game::CityMapError& e) {
        // Pins the path down to the key and the whole list of accepted words, so a setting added
        // to that message has to be added here too.
        EXPECT_EQ(std::string(e.what()).rfind("maps/t.json: /stairs/0/rails: expected \"none\", "
                                              "\"open\", \"both\", \"left\" or \"right\"",
                                              0),
                  0u)
            << e.what();
    }
}

}  // namespace
