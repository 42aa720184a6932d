// Ridges: peaks that stand on their corners with the gentle face to the town, a skyline that
// rises and falls, nothing solid, and in Şingal a mountain that stays off the streets and low
// enough in the view from every start to sit in the haze over the horizon.

#include "game/world/city_map_ridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"
#include "harness/content_levels.h"

namespace {

using game::CityMapData;
using game::MapPiece;
using platform::Vec3;

std::array<Vec3, 8> corners(const MapPiece& p) {
    std::array<Vec3, 8> out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{(i & 1 ? 0.5f : -0.5f) * p.size.x, (i & 2 ? 0.5f : -0.5f) * p.size.y,
                         (i & 4 ? 0.5f : -0.5f) * p.size.z};
        out[size_t(i)] = p.position + p.rotation * local;
    }
    return out;
}

std::vector<const MapPiece*> ridgePieces(const CityMapData& map, const char* mesh = "box") {
    std::vector<const MapPiece*> out;
    for (const MapPiece& p : map.pieces)
        if (p.group == "Ridges" && p.mesh == mesh) out.push_back(&p);
    return out;
}

// A town of one tile with a ridge to its south.
constexpr const char* kRidgeMap = R"({"groundLevel": 0,
  "ground": [{"at": [0, 0], "size": [60, 60], "surface": "grass"}],
  "ridges": [{"name": "South", "from": [-150, -140], "to": [150, -140], "height": 40, "peaks": 3}]})";

TEST(CityMapRidge, PeaksStandOnTheirCornersWithTheGentleFaceToTheTown) {
    const auto map = CityMapData::parse(kRidgeMap, "maps/t.json");
    const auto rocks = ridgePieces(map);
    ASSERT_FALSE(rocks.empty());
    for (const MapPiece* p : rocks) {
        EXPECT_TRUE(p->detail && !p->solid) << p->name << ": drawn only";
        EXPECT_EQ(p->entry, "/ridges/0");
        auto c = corners(*p);
        std::sort(c.begin(), c.end(), [](Vec3 a, Vec3 b) { return a.y > b.y; });
        // A point, not an edge or a flat top: the next corners are well under it.
        EXPECT_GT(c[0].y - c[1].y, 5) << p->name << " has no single summit";
        EXPECT_LT(c[0].y, 40.01f) << p->name << " stands over the ridge's height";
        // The face with the most sky above it looks north, at the town.
        Vec3 gentle{};
        for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
            const Vec3 n = p->rotation * axis;
            for (const Vec3 face : {n, n * -1})
                if (face.y > gentle.y) gentle = face;
        }
        EXPECT_GT(gentle.z, 0.3f) << p->name << ": its gentle face turns away from the town";
    }
}

TEST(CityMapRidge, ItsSkylineRisesToPeaksAndFallsToSaddles) {
    const auto map = CityMapData::parse(kRidgeMap, "maps/t.json");
    // The skyline as the town sees it from afar: along the ridge, the highest rock at any
    // depth, a rock's height over a spot being the lowest of its upward faces there.
    auto heightAt = [](const MapPiece& p, float x, float z) {
        float h = 1e9f;
        for (int a = 0; a < 3; ++a) {
            Vec3 axis{a == 0 ? 1.0f : 0, a == 1 ? 1.0f : 0, a == 2 ? 1.0f : 0};
            Vec3 n = p.rotation * axis;
            if (n.y < 0) n = n * -1;
            const float half = platform::dot(axis, p.size) / 2;
            h = std::min(h, p.position.y +
                                (half - n.x * (x - p.position.x) - n.z * (z - p.position.z)) / n.y);
        }
        return h;
    };
    std::vector<float> sky;
    for (float x = -150; x <= 150; x += 2) {
        float top = 0;
        for (const MapPiece* p : ridgePieces(map))
            for (float z = -240; z <= -60; z += 3) top = std::max(top, heightAt(*p, x, z));
        sky.push_back(top);
    }
    int peaks = 0, saddles = 0;
    for (size_t i = 1; i + 1 < sky.size(); ++i) {
        if (sky[i] > sky[i - 1] && sky[i] >= sky[i + 1]) ++peaks;
        if (sky[i] < sky[i - 1] && sky[i] <= sky[i + 1] && sky[i] > 5) ++saddles;
    }
    EXPECT_GE(peaks, 3);
    EXPECT_GE(saddles, 2) << "between the peaks";
    const float summit = *std::max_element(sky.begin(), sky.end());
    EXPECT_GT(summit, 38) << "the summit reaches the ridge's height";
    EXPECT_LT(summit, 40.01f);
}

TEST(CityMapRidge, AddsNothingSolid) {
    const auto with = CityMapData::parse(kRidgeMap, "maps/t.json");
    const auto without = CityMapData::parse(
        R"({"groundLevel": 0, "ground": [{"at": [0, 0], "size": [60, 60], "surface": "grass"}]})",
        "maps/t.json");
    auto solid = [](const CityMapData& m) {
        return std::count_if(m.pieces.begin(), m.pieces.end(),
                             [](const MapPiece& p) { return p.solid && !p.detail; });
    };
    EXPECT_EQ(solid(with), solid(without));
    EXPECT_FALSE(ridgePieces(with, "clump").empty()) << "scrub on the face";
}

struct BadRidge {
    const char* name;
    const char* ridge;
    const char* message;
};

const BadRidge kBadRidges[] = {
    {"NoHeight", R"({"from": [-150, -140], "to": [150, -140]})", "/ridges/0/height: required"},
    {"NoPeaks", R"({"from": [-150, -140], "to": [150, -140], "height": 30, "peaks": 0})",
     "/ridges/0/peaks: expected a whole number from 1 to 12"},
    {"TooShort", R"({"from": [0, -140], "to": [5, -140], "height": 30})",
     "/ridges/0/to: expected a point at least 20 m from \"from\""},
    {"MisspeltKey", R"({"from": [-150, -140], "to": [150, -140], "height": 30, "peak": 2})",
     "/ridges/0/peak: unknown key"},
    // Its face would come down into the town's streets.
    {"OnTheTiles", R"({"from": [-150, -60], "to": [150, -60], "height": 40})",
     "/ridges/0: its foot reaches onto /ground/0 (\"Ground0\")"},
};

class CityMapBadRidge : public ::testing::TestWithParam<BadRidge> {};

TEST_P(CityMapBadRidge, IsAnErrorNamingTheEntry) {
    const std::string text =
        std::string(R"({"ground": [{"at": [0, 0], "size": [60, 60], "surface": "grass"}],
      "ridges": [)") +
        GetParam().ridge + "]}";
    try {
        CityMapData::parse(text, "maps/t.json");
        FAIL() << "no error";
    } catch (const game::CityMapError& e) {
        const std::string expected = std::string("maps/t.json: ") + GetParam().message;
        EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CityMapBadRidge, ::testing::ValuesIn(kBadRidges),
                         [](const auto& info) { return std::string(info.param.name); });

// The shipped mountain: off every tile, and from every start of the city its peaks stay low in
// the view, where the sky is still the haze's colour.
TEST(SingalMountain, StandsOffTheStreetsAndLowOverTheHorizon) {
    const std::string label = "maps/singal.json";
    const auto map =
        CityMapData::readFile(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/" + label, label);
    const auto rocks = ridgePieces(map);
    ASSERT_FALSE(rocks.empty());
    std::vector<const MapPiece*> tiles;
    for (const MapPiece& p : map.pieces)
        if (p.group == "Ground") tiles.push_back(&p);
    constexpr float kHorizonBand = 20;  // degrees over the eye's level
    for (const MapPiece* rock : rocks)
        for (const Vec3& c : corners(*rock)) {
            if (c.y < -0.3f) continue;  // under the land
            for (const MapPiece* t : tiles)
                EXPECT_FALSE(std::abs(c.x - t->position.x) < t->size.x / 2 &&
                             std::abs(c.z - t->position.z) < t->size.z / 2)
                    << rock->name << " rises over " << t->name;
            for (int level = 6; level <= 10; ++level) {
                const Vec3 eye =
                    testing_support::contentLevels().level(level)->position + Vec3{0, 1.6f, 0};
                const Vec3 to = c - eye;
                const float elevation =
                    std::atan2(to.y, std::hypot(to.x, to.z)) * 180 / 3.14159265f;
                EXPECT_LT(elevation, kHorizonBand) << rock->name << " from level " << level;
            }
        }
}

}  // namespace
