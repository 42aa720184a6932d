// A scripted player wins Sere Kanî level 1 from start to end: the fighters notice the player and
// fight, the player shoots each of them down, and the win is recorded.

#include <gtest/gtest.h>

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"
#include "scripted_player.h"

namespace {

using game::ProgressKeys;
using sere_kani_play::livingFighters;

TEST(SereKaniLevel1, AScriptedPlayerWinsIt) {
    testing_support::GameHarness game;
    // The fight depends on the fighters' drawn check rates and the drops: fix the draws.
    platform::random::seed(20261222);
    platform::store::setInt(ProgressKeys::levelCity, 1);
    platform::store::setInt(ProgressKeys::levelClick, 1);
    game.load(1);
    game.stepSeconds(3.2f);
    auto& camera = *game.scene().findWithTag("MainCamera");
    auto& body = *game.scene().findWithTag("Player");
    auto& weapon = *camera.getComponent<game::fire>();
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

    float limit = platform::time::now() + 90.0f;
    while (weapon.enemyKilledAmount < 4 && platform::time::now() < limit && sere_kani_play::playerFighting(weapon)) {
        if (auto* target = sere_kani_play::nearestVisibleFighter(game.scene(), camera, body))
            sere_kani_play::shootAt(game, body, camera, *target);
        else  // nobody in sight: go and find the rest, as a player would
            sere_kani_play::walkToward(game, body, camera,
                                       sere_kani_play::nearestFighterPosition(game.scene(), body), 1.0f);
    }
    ASSERT_EQ(weapon.enemyKilledAmount, 4)
        << "fighters left: " << livingFighters(game.scene()).size() << ", player health " << weapon.healthAmount;
    EXPECT_GT(weapon.healthAmount, 0) << "the fighters shot the player down first";
    EXPECT_EQ(weapon.levelComplete, 1) << "the fourth kill wins at once";

    game.stepSeconds(2.0f);
    EXPECT_EQ(weapon.levelComplete, 1);
    EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
    EXPECT_EQ(game.text("HUD/SuccessMenu/Kills"), "Rats killed: 4");
    EXPECT_EQ(platform::time::scale(), 0.0f);
    EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(1)), 1);
    EXPECT_EQ(platform::store::getInt(ProgressKeys::level(2)), 1);
    EXPECT_EQ(platform::store::getInt(ProgressKeys::bestScore), 300);
    platform::time::setScale(1);
}

}  // namespace
