// The intro screen moves on to the level select after 2 s of game time.

#include "game/flow/intro.h"

#include <gtest/gtest.h>

#include "harness/game_harness.h"
#include "platform/scene/scene_manager.h"

namespace {

using testing_support::GameHarness;

// Steps game time to either side of the two-second wait, 1.9 s and then 2.1 s in all, and reads
// the active scene's name. The other tests pin that the wait ends with its scene and runs on
// scaled time.
TEST(Intro, MovesOnToTheLevelSelectAfterTwoSeconds) {
    GameHarness game;
    game.load("intro");
    game.stepSeconds(1.9f);
    EXPECT_EQ(platform::scene::activeName(), "intro");
    game.stepSeconds(0.2f);
    EXPECT_EQ(platform::scene::activeName(), "levelMenu");
}

TEST(Intro, AnotherSceneLoadedDuringTheWaitStays) {
    GameHarness game;
    game.load("intro");
    game.stepSeconds(1);
    game.load("Training");
    // 3 s in all passes the intro's mark, so a wait that outlived its scene would show here.
    game.stepSeconds(2);
    EXPECT_EQ(platform::scene::activeName(), "Training");
}

TEST(Intro, WaitsWhileGameTimeIsFrozen) {
    GameHarness game;
    game.engine().clock().setScale(0);
    game.load("intro");
    game.stepSeconds(3);
    EXPECT_EQ(platform::scene::activeName(), "intro");
}

}  // namespace
