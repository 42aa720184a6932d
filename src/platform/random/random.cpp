#include "platform/random/random.h"

#include <random>

namespace platform::random {
namespace {
std::mt19937& generator() {
    static std::mt19937 gen(20261222u);
    return gen;
}
}  // namespace

void seed(uint32_t s) { generator().seed(s); }

float value() {
    // 32 random bits over 2^32 - 1, so both 0 and 1 can come.
    return float(double(generator()()) / 4294967295.0);
}

float range(float min, float max) { return min + (max - min) * value(); }

int range(int min, int max) {
    if (max <= min) return min;
    uint32_t span = uint32_t(int64_t(max) - int64_t(min));
    // Rejection keeps it uniform.
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t r;
    do r = generator()();
    while (r >= limit);
    return int(int64_t(min) + r % span);
}

}  // namespace platform::random
