// A long run of scene loads leaks nothing: level select, a level, its replay and back, through
// all twenty levels again and again, ends holding what the first round held: objects,
// components, routines, timers, bodies, navigation agents, sounds.

#include <gtest/gtest.h>

#include "game/base/game_settings.h"
#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace {

using game::ProgressKeys;
using testing_support::GameHarness;

constexpr int kLoads = 1000;
constexpr int kLevelsPerCity = 5;

void openLevel(GameHarness& game, int level) {
    const int city = (level - 1) / kLevelsPerCity + 1;
    platform::store::setInt(ProgressKeys::levelCity, city);
    platform::store::setInt(ProgressKeys::levelClick, level);
    game.load(city);  // the cities are build entries 1 to 4
    game.step(3);
}

void replay(GameHarness& game) {
    auto* camera = game.scene().findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    auto* weapon = camera->getComponent<game::fire>();
    ASSERT_NE(weapon, nullptr);
    weapon->Pause();
    weapon->replay();
    game.step(3);
}

// Level 1 as the first round left it, with the same random draws each time.
platform::core::LiveCounts countsInLevelOne(GameHarness& game) {
    platform::random::seed(1);
    openLevel(game, 1);
    return game.engine().liveCounts();
}

TEST(LoadCampaign, AThousandLoadsEndHoldingWhatTheFirstRoundHeld) {
    GameHarness game;
    platform::core::LiveCounts first;
    int loads = 0, level = 1;
    while (loads < kLoads) {
        game.load("levelMenu");
        game.step(3);
        openLevel(game, level);
        replay(game);
        loads += 3;
        if (level == game::kLevelCount && first.empty()) first = countsInLevelOne(game);
        level = level % game::kLevelCount + 1;
    }
    const auto now = countsInLevelOne(game);
    EXPECT_GT(first.at("bodies"), 0) << "level 1 should hold bodies to count";
    EXPECT_GT(first.at("navigation agents"), 0);
    for (const auto& [name, count] : first) {
        ASSERT_TRUE(now.count(name)) << name;
        EXPECT_EQ(now.at(name), count) << name << " after " << loads << " loads";
    }
}

}  // namespace
