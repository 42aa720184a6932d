// A long run of scene loads leaks nothing: level select, a level, its replay and back, through
// all twenty levels again and again, ends holding what the first round held: objects,
// components, routines, timers, bodies, navigation agents, sounds, and, drawn in a window, the
// GL objects of the 3D view, the UI and the GUI, on desktop GL and on OpenGL ES.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/base/game_settings.h"
#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/render/render_fixture.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace {

using game::ProgressKeys;
using testing_support::Drawing;
using testing_support::GameHarness;

constexpr int kLoads = 1000;
// Drawn loads cost a software rasteriser's frames, about 75 ms a load in Release; under the
// sanitizers it draws on one thread, four times slower, and five rounds still show a leak.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDrawnLoads = 300;
#else
constexpr int kDrawnLoads = 1000;
#endif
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

struct Campaign {
    platform::core::LiveCounts first, last;
    int loads = 0;
};

// At least `loads` loads, three a level (select, level, replay); `first` is taken once every
// level has been played.
Campaign playCampaign(GameHarness& game, int loads) {
    Campaign c;
    int level = 1;
    while (c.loads < loads) {
        game.load("levelMenu");
        game.step(3);
        openLevel(game, level);
        replay(game);
        c.loads += 3;
        if (level == testing_support::contentLevels().levelCount() && c.first.empty()) c.first = countsInLevelOne(game);
        level = level % testing_support::contentLevels().levelCount() + 1;
    }
    c.last = countsInLevelOne(game);
    return c;
}

void expectSameCounts(const Campaign& c) {
    for (const auto& [name, count] : c.first) {
        ASSERT_TRUE(c.last.count(name)) << name;
        EXPECT_EQ(c.last.at(name), count) << name << " after " << c.loads << " loads";
    }
}

TEST(LoadCampaign, AThousandLoadsEndHoldingWhatTheFirstRoundHeld) {
    GameHarness game;
    const Campaign c = playCampaign(game, kLoads);
    for (const char* name : {"objects", "components", "routines", "timers", "bodies", "navigation agents", "sounds"})
        ASSERT_TRUE(c.first.count(name)) << name << " is not counted";
    EXPECT_GT(c.first.at("bodies"), 0) << "level 1 should hold bodies to count";
    EXPECT_GT(c.first.at("navigation agents"), 0);
    expectSameCounts(c);
}

struct Context {
    const char* name;
    bool es;
};

class DrawnLoadCampaign : public ::testing::TestWithParam<Context> {};

// Each load is drawn; every kind of GL object is counted and comes back to the first round's.
TEST_P(DrawnLoadCampaign, EndsHoldingTheGlObjectsOfTheFirstRound) {
    const Context& context = GetParam();
    if (context.es) setenv("VELMOR_GLES", "1", 1);
    testing_support::ScopedWindow window(320, 180);
    unsetenv("VELMOR_GLES");
    if (!window.error().empty()) GTEST_SKIP() << "no GL context here: " << window.error();
    ASSERT_EQ(platform::render::Window::current()->glVersion().find("OpenGL ES") != std::string::npos, context.es)
        << platform::render::Window::current()->glVersion();
    GameHarness game(VELMOR_SOURCE_CONTENT_DIR, Drawing::inWindow);
    const Campaign c = playCampaign(game, kDrawnLoads);
    // The 3D view's meshes, noise, shadow map and smoothing target; the UI's font and sprites;
    // the quad painters' programs.
    for (const char* name :
         {"gl.buffers", "gl.textures", "gl.framebuffers", "gl.renderbuffers", "gl.vertexArrays", "gl.programs"}) {
        ASSERT_TRUE(c.first.count(name)) << name << " is not counted";
        EXPECT_GT(c.first.at(name), 0) << name;
    }
    EXPECT_EQ(c.first.at("gl.shaders"), 0) << "shaders are freed once linked";
    expectSameCounts(c);
}

// One test each, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Contexts, DrawnLoadCampaign,
                         ::testing::Values(Context{"DesktopGl", false}, Context{"OpenGlEs", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
