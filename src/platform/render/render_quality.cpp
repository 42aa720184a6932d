#include "platform/render/render_quality.h"

namespace platform::render {
namespace {

// Chosen by cost on the software GL driver at 1280 × 720 (bench/render_bench.cpp): there
// each shadow lookup, each noise layer and the smoothing pass cost about as much as a third of
// the flat picture, so low stays flat and high takes two filtered lookups per pixel: the
// fewest that keep a shadow's edge from climbing the map's texel rows in steps.
const RenderQuality kQualities[] = {
    {.name = "low"},
    {.name = "medium",
     .shadowMapSize = 1024,
     .shadowCascades = 1,
     .shadowTaps = 1,
     .shadowDistance = 50,
     .surfaceDetail = 1},
    {.name = "high",
     .shadowMapSize = 1024,
     .shadowCascades = 2,
     .shadowTaps = 2,
     .shadowDistance = 70,
     .antialiasing = Antialiasing::fxaa,
     .surfaceDetail = 2},
};

}  // namespace

std::optional<RenderQuality> renderQuality(std::string_view name) {
    for (const RenderQuality& q : kQualities)
        if (q.name == name) return q;
    return std::nullopt;
}

const std::vector<std::string_view>& renderQualityNames() {
    static const std::vector<std::string_view> names = {"low", "medium", "high"};
    return names;
}

}  // namespace platform::render
