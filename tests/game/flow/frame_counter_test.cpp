// The F3 frame counter: off at first, F3 shows and hides it, it keeps its state across scene
// loads, and its line reads frames per second, frame time and draw calls.

#include <gtest/gtest.h>

#include <string>

#include "game/flow/frame_counter.h"
#include "harness/game_harness.h"

namespace {

using testing_support::GameHarness;

// Runs a small scene with an inactive counter label through the harness, presses F3, steps a frame
// so that the key takes effect, and reads the label's active flag and text. The shown state
// belongs to FrameCounter as a whole and outlives a scene, so the fixture clears it before each
// test and after it, or one test's F3 would carry over into the next. The text's format is tested
// apart, by direct calls that need no scene.
const char* kScene = R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"},
    {"type": "FrameCounter", "label": "HUD/Counter"}], "children": [
    {"name": "Counter", "active": false, "components": [{"type": "Text", "text": ""}]}]}]})";

class FrameCounterKey : public ::testing::Test {
protected:
    void SetUp() override {
        game::FrameCounter::setShown(false);
        game.loadJson(kScene);
        game.step();
    }
    void TearDown() override { game::FrameCounter::setShown(false); }
    bool shown() { return game.at("HUD/Counter").activeSelf(); }
    GameHarness game;
};

TEST_F(FrameCounterKey, OffUntilF3ThenOnUntilF3Again) {
    EXPECT_FALSE(shown());
    game.pressKey("F3");
    game.step();
    EXPECT_TRUE(shown());
    game.stepSeconds(1);
    const std::string line = game.text("HUD/Counter");
    EXPECT_NE(line.find("60 fps"), std::string::npos) << line;  // the harness steps 1/60 s
    EXPECT_NE(line.find("16.7 ms"), std::string::npos) << line;
    EXPECT_NE(line.find("draws"), std::string::npos) << line;
    game.pressKey("F3");
    game.step();
    EXPECT_FALSE(shown());
}

TEST_F(FrameCounterKey, StaysOnAcrossASceneLoad) {
    game.pressKey("F3");
    game.step();
    game.loadJson(kScene, "again", 98);
    game.step();
    EXPECT_TRUE(shown());
}

// The rate is frames over seconds and the frame time is the inverse: 10 frames in 0.5 s give 20
// fps and 50.0 ms. The row of zeros pins that an empty interval reads as zeros, with no division
// by zero.
TEST(FrameCounterLine, ReadsRateTimeAndDrawCalls) {
    struct Case {
        int frames;
        float seconds;
        int draws;
        const char* line;
    } cases[] = {
        {30, 0.5f, 12, "60 fps  16.7 ms  12 draws"},
        {10, 0.5f, 140, "20 fps  50.0 ms  140 draws"},
        {0, 0, 0, "0 fps  0.0 ms  0 draws"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::FrameCounter::line(c.frames, c.seconds, c.draws), c.line);
}

}  // namespace
