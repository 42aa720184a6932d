#pragma once
// The game's random numbers: one seedable generator, so a seeded run repeats itself.

#include <cstdint>

namespace platform::random {

void seed(uint32_t seed);
// Uniform in [min, max], both ends included.
float range(float min, float max);
// Uniform in [min, max): max itself never comes (range(0, 2) gives 0 or 1).
int range(int min, int max);
// Uniform in [0, 1].
float value();

}  // namespace platform::random
