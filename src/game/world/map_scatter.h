#pragma once
// Fixed "random" choices for the looks a map builder scatters (stones, slabs, reeds, trims,
// peaks): each drawn from a piece's name, so a map gives the same pieces every run and on
// every processor.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/math/math.h"

namespace game {

// A stream of choices seeded by a name: the same numbers from the same name on every run.
class Draw {
  public:
    explicit Draw(std::string_view seed) {
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : seed) h = (h ^ c) * 1099511628211ull;
        state_ = h;
    }
    float unit() { return float(next() >> 40) / float(1u << 24); }
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }

  private:
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

// A colour made lighter or darker by `f`, no channel past full.
inline platform::Color shade(platform::Color c, float f) {
    return {std::min(1.0f, c.r * f), std::min(1.0f, c.g * f), std::min(1.0f, c.b * f), c.a};
}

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

}  // namespace game
