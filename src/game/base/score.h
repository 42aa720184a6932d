#pragma once
// The score rule: what a completion and the bomb add to "BestScore".

#include <cstdint>

namespace game {

struct Score {
    // Each enemy a completed level asked for; earned again on every completion.
    static constexpr int32_t pointsPerKill = 75;
    // The first defusal of the bomb in a store; a full reset lets it be earned again.
    static constexpr int32_t bombBonus = 250;

    // Points for completing a level of `kills` enemies.
    static constexpr int32_t ofLevel(int32_t kills) { return pointsPerKill * kills; }
};

}  // namespace game
