/*
 * Bounds the crosshair gap and lists the record's fields for scene data.
 */
#include "game/player/spreading.h"

#include <algorithm>

namespace game {

// The lower bound is applied last, so it wins if the bounds ever cross; with 10 and 50, a spread
// of 60 becomes 50.
void spreading::clamp() { spread = std::max(minSpread, std::min(spread, maxSpread)); }

void spreading::describe(platform::scene::RecordBuilder<spreading>& r) {
    r.field("spread", &spreading::spread)
        .field("maxSpread", &spreading::maxSpread)
        .field("minSpread", &spreading::minSpread)
        .field("spreadPerSecond", &spreading::spreadPerSecond)
        .field("decreasePerSecond", &spreading::decreasePerSecond);
}

}  // namespace game
