/*
 * Bounds the crosshair's spread and names its fields for scene data.
 */
#include "game/player/spreading.h"

#include <algorithm>

namespace game {

// The lower bound is applied last and wins if the two cross: minSpread 60 with maxSpread 50 gives
// 60.
void spreading::clamp() { spread = std::max(minSpread, std::min(spread, maxSpread)); }

void spreading::describe(platform::scene::RecordBuilder<spreading>& r) {
    r.field("spread", &spreading::spread, {0, 1000})
        .field("maxSpread", &spreading::maxSpread, {0, 1000})
        .field("minSpread", &spreading::minSpread, {0, 1000})
        .field("spreadPerSecond", &spreading::spreadPerSecond, {0, 1000})
        .field("decreasePerSecond", &spreading::decreasePerSecond, {0, 1000});
}

}  // namespace game
