#pragma once
// The score rule: what a completion and the bomb add to "BestScore". Totals stop at the 32-bit
// maximum: a store near it (a long campaign, a hand-edited file) must not wrap to a negative.

#include <cstdint>
#include <limits>

namespace game {

struct Score {
    // Each enemy a completed level asked for; earned again on every completion.
    static constexpr int32_t pointsPerKill = 75;
    // The first defusal of the bomb in a store; a full reset lets it be earned again.
    static constexpr int32_t bombBonus = 250;

    // Points for completing a level of `kills` enemies.
    static constexpr int32_t ofLevel(int32_t kills) {
        return saturated(int64_t{pointsPerKill} * kills);
    }
    // `total` + `gain`, held within the 32-bit range (also for "Tkilled").
    static constexpr int32_t added(int32_t total, int32_t gain) {
        return saturated(int64_t{total} + gain);
    }

  private:
    static constexpr int32_t saturated(int64_t value) {
        constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
        constexpr int64_t highest = std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(value < lowest ? lowest : value > highest ? highest : value);
    }
};

}  // namespace game
