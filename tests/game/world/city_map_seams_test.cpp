// Seams in the built city: no two drawn faces of different pieces share a plane where the eye
// can see them, in small maps that put pieces against each other and in the shipped cities.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coplanar_faces.h"
#include "game/world/city_map_data.h"

namespace {

using game::CityMapData;
using testing_support::faceFights;

std::string listed(const std::vector<testing_support::FaceFight>& fights) {
    std::string out;
    for (size_t i = 0; i < fights.size() && i < 100000; ++i)
        out += "\n  " + fights[i].a + " / " + fights[i].b + " (" + std::to_string(fights[i].area) +
               " m²)";
    if (fights.size() > 12) out += "\n  ... and " + std::to_string(fights.size() - 12) + " more";
    return out;
}

TEST(CoplanarFaces, FindsTwoBoxesSharingAVisibleFaceAndIgnoresCoveredOnes) {
    auto box = [](const char* name, platform::Vec3 at, platform::Vec3 size) {
        game::MapPiece p{"G", name, at, platform::Quat::identity(), size, platform::Color::white(),
                         ""};
        return p;
    };
    // Two slabs overlapping by half: tops, bottoms, fronts and backs meet in one plane.
    EXPECT_EQ(faceFights({box("A", {0, 0, 0}, {2, 1, 2}), box("B", {1, 0, 0}, {2, 1, 2})}).size(),
              4u);
    // Side by side: faces touch along an edge only.
    EXPECT_TRUE(
        faceFights({box("A", {0, 0, 0}, {2, 1, 2}), box("B", {2, 0, 0}, {2, 1, 2})}).empty());
    // A lid over a shared top hides that pair and only that one.
    const std::vector<game::MapPiece> flush = {box("A", {0, 0, 0}, {2, 1, 0.5f}),
                                               box("B", {0.5f, 0, 0}, {1, 1, 0.5f})};
    auto lidded = flush;
    lidded.push_back(box("Lid", {0, 0.6f, 0}, {4, 0.2f, 4}));
    EXPECT_EQ(faceFights(flush).size(), 5u);
    EXPECT_EQ(faceFights(lidded).size(), 4u);
    // A face 2 mm in front of another still fights; 3 cm apart it does not.
    EXPECT_FALSE(
        faceFights({box("A", {0, 0, 0}, {2, 1, 2}), box("B", {0, 0, 1.002f}, {1, 0.5f, 0.01f})})
            .empty());
    EXPECT_TRUE(
        faceFights({box("A", {0, 0, 0}, {2, 1, 2}), box("B", {0, 0, 1.03f}, {1, 0.5f, 0.01f})})
            .empty());
}

// Houses in a terrace (flush, of one and of different heights), a house against a garden wall,
// walls meeting at a corner and in a tee, parapets of both kinds of roof, doors in skirts.
constexpr const char* kTerrace = R"({"groundLevel": 0,
  "ground": [{"name": "Road", "at": [0, 0], "size": [80, 60], "surface": "concrete", "material": "asphalt"},
             {"name": "Yard", "at": [60, 0], "size": [40, 20], "surface": "concrete"},
             {"name": "Lawn", "at": [60, 20], "size": [40, 20], "surface": "grass"}],
  "blocks": [{"name": "T1", "at": [-12, 10], "size": [8, 8], "height": 6, "roof": "parapet", "color": [0.8, 0.7, 0.5]},
             {"name": "T2", "at": [-4, 10], "size": [8, 8], "height": 6, "roof": "flat", "color": [0.7, 0.6, 0.5]},
             {"name": "T3", "at": [4, 10], "size": [8, 8], "height": 9, "roof": "parapet", "door": "south"},
             {"name": "T4", "at": [12, 10], "size": [8, 8], "height": 9, "roof": "parapet"},
             {"name": "Turned", "at": [10, -15], "size": [10, 6], "height": 6, "yaw": 30, "roof": "parapet"},
             {"name": "ByWall", "at": [-20, -15], "size": [8, 8], "height": 6, "door": "west"}],
  "walls": [{"name": "North", "from": [-30, 25], "to": [30, 25], "height": 3, "thickness": 0.5},
            {"name": "West", "from": [-30, 25], "to": [-30, -25], "height": 3, "thickness": 0.5},
            {"name": "Tee", "from": [0, 25], "to": [0, 18], "height": 3, "thickness": 0.5},
            {"name": "Low", "from": [-24.15, -25], "to": [-24.15, -5], "height": 2.5}]})";

TEST(CityMapSeams, PiecesOfATerraceAndItsWallsNeverShareAVisiblePlane) {
    const auto data = CityMapData::parse(kTerrace, "maps/terrace.json");
    const auto fights = faceFights(data.pieces);
    EXPECT_TRUE(fights.empty()) << fights.size() << " pairs of faces fight:" << listed(fights);
}

class ShippedCitySeams : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedCitySeams, HaveNoFacesFightingForDepth) {
    const std::string label = std::string("maps/") + GetParam() + ".json";
    const auto data =
        CityMapData::readFile(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/" + label, label);
    const auto fights = faceFights(data.pieces);
    EXPECT_TRUE(fights.empty()) << label << ": " << fights.size()
                                << " pairs of faces fight:" << listed(fights);
}

INSTANTIATE_TEST_SUITE_P(Cities, ShippedCitySeams,
                         ::testing::Values("sere_kani", "singal", "kobani", "efrin"));

}  // namespace
