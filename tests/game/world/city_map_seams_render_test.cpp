// A terrace of houses as drawn at high quality, looked at from across the street: along floor
// bands, sill courses, cornices, parapet caps and wall bases no pixel stands out alone from
// all its neighbours, as one does where two faces fight for depth.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/world/city_map.h"
#include "platform/render/environment.h"
#include "render/render_fixture.h"

namespace {

using namespace platform;

// Houses of equal storeys built against each other, a garden wall against the end house and
// a wall meeting it in a corner, on a paved street: every kind of trim meets another.
constexpr const char* kTerraceMap = R"({"groundLevel": 0,
  "ground": [{"name": "Street", "at": [0, 0], "size": [120, 80], "surface": "concrete", "material": "asphalt"}],
  "blocks": [{"name": "A", "at": [-15, 10], "size": [10, 8], "height": 9, "roof": "parapet", "color": [0.8, 0.7, 0.52], "door": "south"},
             {"name": "B", "at": [-5, 10], "size": [10, 8], "height": 9, "roof": "parapet", "color": [0.72, 0.6, 0.48], "door": "south"},
             {"name": "C", "at": [5, 10], "size": [10, 8], "height": 9, "roof": "flat", "color": [0.85, 0.82, 0.74], "door": "south"},
             {"name": "D", "at": [15, 10], "size": [10, 8], "height": 9, "roof": "flat", "color": [0.7, 0.66, 0.58], "door": "south"}],
  "walls": [{"name": "Garden", "from": [20, 8], "to": [30, 8], "height": 2.5, "thickness": 0.5},
            {"name": "GardenEnd", "from": [30, 8], "to": [30, 16], "height": 2.5, "thickness": 0.5}]})";

class CityMapSeamsDrawn : public testing_support::RenderFixture {
  protected:
    CityMapSeamsDrawn() { windowWidth = 640, windowHeight = 360; }
};

float brightness(Color c) {
    return (c.r + c.g + c.b) / 3;
}

// Pixels brighter or darker than every one of their eight neighbours by more than `by`.
std::vector<std::pair<int, int>> isolatedPixels(const render::PixelImage& frame, int x0, int y0,
                                                int x1, int y1, float by) {
    std::vector<std::pair<int, int>> found;
    for (int y = std::max(1, y0); y < std::min(frame.height - 1, y1); ++y)
        for (int x = std::max(1, x0); x < std::min(frame.width - 1, x1); ++x) {
            const float c = brightness(frame.pixel(x, y));
            int above = 0, below = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dy) continue;
                    const float n = brightness(frame.pixel(x + dx, y + dy));
                    above += c > n + by;
                    below += c < n - by;
                }
            if (above == 8 || below == 8) found.emplace_back(x, y);
        }
    return found;
}

TEST_F(CityMapSeamsDrawn, AFacadeShowsNoLonePixelsAlongItsTrims) {
    std::filesystem::create_directories(content().path() / "maps");
    std::ofstream(content().file("maps/terrace.json")) << kTerraceMap;
    auto* env = scene().createObject("Environment")->addComponent<render::Environment>();
    env->fog = false;
    // The sun behind the viewer, so the street in front is free of cast shadows and what the
    // check finds is the geometry's.
    env->sunDirection = {0.25f, -0.75f, 0.6f};
    auto* city = scene().createObject("City");
    auto map = std::make_unique<game::CityMap>();
    map->layout = "terrace";
    city->addComponent(std::move(map));
    ASSERT_GT(city->getComponent<game::CityMap>()->builtPieces(), 0u);

    // Across the street and a little up, looking along the terrace at a slant, so trims of
    // neighbouring houses line up on screen.
    const Vec3 eye{-32, 1.7f, -14}, at{2, 4, 6};
    auto* cam = addCamera(eye, Color::black());
    cam->object().setRotation(Quat::lookRotation((at - eye).normalized()));
    ASSERT_TRUE(module().setQuality("high"));
    drawFrame();
    const auto frame = drawFrame();
    ASSERT_FALSE(frame.empty());
    // The terrace and the street before it, as framed: edges of whole faces are lines there,
    // never dots.
    const Mat4 viewProjection = cam->projection() * cam->view();
    float sx0 = 1e9f, sx1 = -1e9f, sy0 = 1e9f, sy1 = -1e9f;
    for (float x : {-20.0f, 30.0f})
        for (float y : {0.0f, 10.0f})
            for (float z : {-2.0f, 14.0f}) {
                const Vec3 ndc = viewProjection.transformPoint({x, y, z});
                sx0 = std::min(sx0, (ndc.x * 0.5f + 0.5f) * float(frame.width));
                sx1 = std::max(sx1, (ndc.x * 0.5f + 0.5f) * float(frame.width));
                sy0 = std::min(sy0, (0.5f - ndc.y * 0.5f) * float(frame.height));
                sy1 = std::max(sy1, (0.5f - ndc.y * 0.5f) * float(frame.height));
            }
    const auto lone = isolatedPixels(frame, int(sx0), int(sy0), int(sx1), int(sy1), 0.12f);
    std::string where;
    for (size_t i = 0; i < lone.size() && i < 20; ++i)
        where += " (" + std::to_string(lone[i].first) + ", " + std::to_string(lone[i].second) + ")";
    EXPECT_TRUE(lone.empty()) << lone.size()
                              << " pixels stand out alone from all their neighbours, at" << where;
    if (!lone.empty()) render::saveScreenshot("/tmp/city_map_seams.png");
}

}  // namespace
