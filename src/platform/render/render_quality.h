#pragma once
// What each picture quality ("low" | "medium" | "high") costs the renderer: shadow map size,
// cascades and filter taps, anti-aliasing and how far surface detail goes. Low draws today's
// picture plus the sky and surfaces, at today's cost.

#include <optional>
#include <string_view>
#include <vector>

namespace platform::render {

enum class Antialiasing { none, fxaa, msaa };

struct RenderQuality {
    std::string_view name;
    int shadowMapSize = 0;  // pixels per side of one cascade; 0: no sun shadows
    int shadowCascades = 0;
    int shadowTaps = 0;       // filtered lookups per pixel (each a 2 × 2 comparison)
    float shadowDistance = 0; // metres from the eye that shadows reach
    Antialiasing antialiasing = Antialiasing::none;
    int msaaSamples = 0;
    int surfaceDetail = 0;  // 0 flat colours, 1 courses and broad noise, 2 also the fine noise

    bool shadows() const { return shadowMapSize > 0 && shadowCascades > 0; }
    bool operator==(const RenderQuality&) const = default;
};

// The quality of this name, or nothing for an unknown name.
std::optional<RenderQuality> renderQuality(std::string_view name);
// "low", "medium", "high".
const std::vector<std::string_view>& renderQualityNames();

}  // namespace platform::render
