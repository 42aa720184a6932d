// The screen resolution request and the camera's fixed 16:9 aspect.

#include "game/flow/cam_res.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/game_harness.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/scene/scene_manager.h"

namespace {

using platform::render::Camera;
using platform::render::Screen;
using testing_support::GameHarness;

TEST(CamRes, LevelSelectRequests800By500AndFixes16By9) {
    GameHarness game;
    game.load("levelMenu");
    game.step();
    auto& camera = game.component<Camera>("MainCamera");
    EXPECT_TRUE(camera.hasFixedAspect());
    // 16 / 9 is 1.7777778, whereas the requested 800 by 500 is 1.6, so the camera's aspect isn't
    // taken from the resolution request.
    EXPECT_FLOAT_EQ(camera.aspect(), 1.7777778f);
    EXPECT_EQ(Screen::lastRequest().width, 800);
    EXPECT_EQ(Screen::lastRequest().height, 500);
    EXPECT_TRUE(Screen::lastRequest().fullscreen);
}

// The size differs from the shipped level menu's 800 by 500 because lastRequest is static, and a
// request left by an earlier test must not pass here. The aspect stays 16:9 although 1024 / 600 is
// about 1.71.
TEST(CamRes, TheSceneMayAskForAnotherResolution) {
    GameHarness game;
    game.loadJson(R"({"objects": [{"name": "Cam", "components": [
        {"type": "Camera"}, {"type": "camRes", "xx": 1024, "yy": 600, "cam": "Cam"}]}]})");
    game.step();
    EXPECT_EQ(Screen::lastRequest().width, 1024);
    EXPECT_EQ(Screen::lastRequest().height, 600);
    EXPECT_FLOAT_EQ(game.component<Camera>("Cam").aspect(), 1.7777778f);
}

// The zero width is refused while the scene loads, so no step is needed to see the error.
TEST(CamRes, ANonPositiveResolutionIsALoadError) {
    GameHarness game;
    EXPECT_THROW(game.loadJson(R"({"objects": [{"name": "Cam", "components": [
        {"type": "camRes", "xx": 0, "yy": 500}]}]})"),
                 platform::scene::LoadError);
}

}  // namespace
