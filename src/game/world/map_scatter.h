#pragma once
// Fixed "random" choices for the looks a map builder scatters (stones, slabs, reeds): each
// drawn from the piece's name and a running count, so a map gives the same pieces every run
// and on every processor.

#include <cstdint>
#include <string_view>

#include "platform/math/math.h"

namespace game {

// A number from the name, the seed of that piece's choices.
inline uint32_t scatterSeed(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h;
}

// The k-th choice of a seed, in [0, 1).
inline float scatter(uint32_t seed, uint32_t k) {
    uint32_t h = seed ^ (k * 0x9e3779b9u);
    h ^= h >> 16, h *= 0x7feb352du, h ^= h >> 15, h *= 0x846ca68bu, h ^= h >> 16;
    return float(h >> 8) / float(1u << 24);
}

// A colour made lighter or darker by `by`.
inline platform::Color shaded(platform::Color c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

}  // namespace game
