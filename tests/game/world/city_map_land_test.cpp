// The country round a city: land from the tiles' edge to the horizon with no gap or overlap,
// and hills that never rise where the player walks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace {

using game::CityMapData;
using game::MapPiece;
using platform::Vec3;

struct Rect {
    float x0, z0, x1, z1;
    float area() const { return (x1 - x0) * (z1 - z0); }
};

Rect overlap(Rect a, Rect b) {
    return {std::max(a.x0, b.x0), std::max(a.z0, b.z0), std::min(a.x1, b.x1), std::min(a.z1, b.z1)};
}

// A flat land piece's footprint: its turn is a half or whole turn about y, or the tip of a
// decal onto the ground, so its size along x and z (decals: x and y) gives the rectangle.
Rect footprint(const MapPiece& p) {
    const bool decal = p.mesh == "quad";
    const float w = p.size.x, d = decal ? p.size.y : p.size.z;
    return {p.position.x - w / 2, p.position.z - d / 2, p.position.x + w / 2, p.position.z + d / 2};
}

Rect tileBounds(const CityMapData& data) {
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (const MapPiece& p : data.pieces)
        if (p.group == "Ground" && p.drawn) {
            r = {std::min(r.x0, p.position.x - p.size.x / 2),
                 std::min(r.z0, p.position.z - p.size.z / 2),
                 std::max(r.x1, p.position.x + p.size.x / 2),
                 std::max(r.z1, p.position.z + p.size.z / 2)};
        }
    return r;
}

class ShippedCityLand : public ::testing::TestWithParam<const char*> {
  protected:
    CityMapData load() const {
        const std::string label = std::string("maps/") + GetParam() + ".json";
        return CityMapData::readFile(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/" + label, label);
    }
};

std::vector<const MapPiece*> landPieces(const CityMapData& data, bool hills) {
    std::vector<const MapPiece*> out;
    for (const MapPiece& p : data.pieces)
        if (p.group == "Land" && (p.mesh == "hill") == hills) out.push_back(&p);
    return out;
}

// The apron and the fields tile the ring round the map exactly: nothing under the tiles,
// nothing laid twice (two drawn faces in one plane would fight), and no hole between them
// through which the haze would show.
TEST_P(ShippedCityLand, MeetsTheTilesWithoutAGapOrOverlap) {
    const auto data = load();
    const Rect tiles = tileBounds(data);
    const auto pieces = landPieces(data, false);
    ASSERT_FALSE(pieces.empty());
    Rect outer = tiles;
    float area = 0, highest = -1e9f;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Rect r = footprint(*pieces[i]);
        outer = {std::min(outer.x0, r.x0), std::min(outer.z0, r.z0), std::max(outer.x1, r.x1),
                 std::max(outer.z1, r.z1)};
        area += r.area();
        highest = std::max(highest, pieces[i]->position.y);
        const Rect under = overlap(r, tiles);
        EXPECT_FALSE(under.x1 > under.x0 + 1e-3f && under.z1 > under.z0 + 1e-3f)
            << pieces[i]->name << " lies under the tiles";
        for (size_t j = 0; j < i; ++j) {
            const Rect both = overlap(r, footprint(*pieces[j]));
            EXPECT_FALSE(both.x1 > both.x0 + 1e-3f && both.z1 > both.z0 + 1e-3f)
                << pieces[i]->name << " overlaps " << pieces[j]->name;
        }
    }
    for (const MapPiece* p : pieces) EXPECT_FALSE(p->castsShadow) << p->name;
    for (const MapPiece* h : landPieces(data, true)) EXPECT_FALSE(h->castsShadow) << h->name;
    EXPECT_NEAR(area, outer.area() - tiles.area(), 1e-4f * outer.area()) << "a hole in the land";
    EXPECT_GE(std::min(tiles.x0 - outer.x0, outer.z1 - tiles.z1), 500)
        << "the land reaches the haze";
    // Just under the tiles' top, so the tiles draw over it at their edge without a step.
    float top = -1e9f;
    for (const MapPiece& p : data.pieces)
        if (p.group == "Ground") top = std::max(top, p.position.y + p.size.y / 2);
    EXPECT_LT(highest, top);
}

// From the tiles outward the apron's colour moves in steps too small to make a line.
TEST_P(ShippedCityLand, TheApronFadesInSmallSteps) {
    const auto data = load();
    std::vector<const MapPiece*> north;
    for (const MapPiece* p : landPieces(data, false))
        if (p->name.rfind("LandApronNorth", 0) == 0) north.push_back(p);
    ASSERT_GE(north.size(), 4u);
    std::sort(north.begin(), north.end(),
              [](const MapPiece* a, const MapPiece* b) { return a->position.z < b->position.z; });
    for (size_t i = 1; i < north.size(); ++i) {
        const auto& a = north[i - 1]->color;
        const auto& b = north[i]->color;
        EXPECT_LT(std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}), 0.04f)
            << north[i]->name;
    }
}

// Every hill stands wholly off the tiles, its rim sunk under the land so it never floats.
TEST_P(ShippedCityLand, HillsStandOffThePlayableArea) {
    const auto data = load();
    const Rect tiles = tileBounds(data);
    const auto hills = landPieces(data, true);
    ASSERT_GE(hills.size(), 6u);
    float land = -1e9f;
    for (const MapPiece* p : landPieces(data, false)) land = std::max(land, p->position.y);
    for (const MapPiece* h : hills) {
        const float dx = std::max({tiles.x0 - h->position.x, 0.0f, h->position.x - tiles.x1});
        const float dz = std::max({tiles.z0 - h->position.z, 0.0f, h->position.z - tiles.z1});
        const float reach = std::max(h->size.x, h->size.z) / 2;
        EXPECT_GT(std::sqrt(dx * dx + dz * dz), reach) << h->name << " rises on the tiles";
        EXPECT_LT(h->position.y - h->size.y / 2, land) << h->name << " floats";
        EXPECT_GT(h->position.y + h->size.y / 2, land + 5) << h->name << " sinks out of sight";
    }
}

INSTANTIATE_TEST_SUITE_P(Cities, ShippedCityLand,
                         ::testing::Values("sere_kani", "singal", "kobani", "efrin"));

// Worn patches match the ground they lie on: cracked tar on a dark road, but pale beaten earth
// drawn with the road's grain only a shade darker (a dark patch there reads as a hole).
TEST(CityMapGroundPatches, CrackedTarOnlyOnDarkRoads) {
    const auto data = CityMapData::parse(R"({"groundLevel": 0,
      "ground": [{"name": "Dust", "at": [0, 0], "size": [120, 80], "surface": "concrete",
                  "material": "asphalt", "color": [0.7, 0.6, 0.48]},
                 {"name": "Road", "at": [0, 60], "size": [120, 40], "surface": "concrete",
                  "material": "asphalt", "color": [0.3, 0.29, 0.28]}]})",
                                         "maps/t.json");
    int pale = 0, cracked = 0;
    for (const MapPiece& p : data.pieces) {
        if (p.group != "Patches") continue;
        if (p.name.rfind("Dust", 0) == 0) {
            ++pale;
            EXPECT_GT(p.color.g, 0.6f * 0.9f) << p.name;
            EXPECT_EQ(p.material, "asphalt") << p.name;
        } else if (p.color.g < 0.29f * 0.85f) {
            ++cracked;
        }
    }
    EXPECT_GT(pale, 0);
    EXPECT_GT(cracked, 0) << "the road keeps its cracks";
}

}  // namespace
