// Sere Kanî level 1 from its start: a new player gets a moment before any fighter notices, and
// the first fighter comes once the player walks up the street. (The autoplay wins every level:
// autoplay_levels_test.cpp.)

#include <gtest/gtest.h>

#include "game/autoplay/fighter_sight.h"
#include "game/base/progress_keys.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace {

using game::ProgressKeys;
using game::livingFighters;

TEST(SereKaniLevel1, TheFightersNoticeAPlayerWalkingUpTheStreet) {
    testing_support::GameHarness game;
    // The fighters' check rates are drawn: fix the draws.
    platform::random::seed(20261222);
    platform::store::setInt(ProgressKeys::levelCity, 1);
    platform::store::setInt(ProgressKeys::levelClick, 1);
    game.load(1);
    game.stepSeconds(3.2f);
    EXPECT_EQ(game.text("HUD/KillCount").find("0 /4"), 0u) << game.text("HUD/KillCount");

    // The first fighter waits round the corner until the player walks up the street.
    auto engaged = [&] {
        int n = 0;
        for (auto* e : livingFighters(game.scene())) n += e->lookAtNow;
        return n;
    };
    EXPECT_EQ(engaged(), 0) << "a new player gets a moment at the start";
    game.setAxis("Vertical", 1);
    for (int i = 0; i < 300 && engaged() == 0; ++i) game.step(1);
    game.setAxis("Vertical", 0);
    EXPECT_GT(engaged(), 0) << "no fighter noticed the player walking up the street";

    platform::time::setScale(1);
}

}  // namespace
