#pragma once
// The crosshair's spread: the gap between the crosshair's centre and each of its arms. A plain
// record owned by the player component; scenes may override its values.

#include "platform/scene/reflect.h"

namespace game {

// GUI pixels, rates in GUI pixels per second.
struct spreading {
    float spread = 10;             // current gap between the centre and each arm
    float maxSpread = 50;          // upper bound of spread
    float minSpread = 10;          // lower bound of spread
    float spreadPerSecond = 30;    // growth while bullets are fired
    float decreasePerSecond = 25;  // shrink while the trigger is pulled without a bullet

    // Keeps `spread` within [minSpread, maxSpread].
    void clamp();

    static void describe(platform::scene::RecordBuilder<spreading>& r);
};

}  // namespace game
