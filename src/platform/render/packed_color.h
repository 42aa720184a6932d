#pragma once
// Colours as the GPU takes them per vertex: four bytes R, G, B, A in memory order.

#include <algorithm>
#include <cstdint>

#include "platform/math/math.h"

namespace platform::render {

inline uint32_t packColor(Color c) {
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16 | byte(c.a) << 24;
}

}  // namespace platform::render
