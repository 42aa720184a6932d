// The program's options and input scripts.

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_dir.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"

namespace {

using platform::app::OptionsError;
using platform::app::parseOptions;

TEST(Options, ParsesTheContract) {
    auto o = parseOptions({"--headless", "--frames", "200", "--dt", "0.02", "--prefs", "/tmp/p.db",
                           "--level", "12", "--dump-state", "-", "--seed", "7"},
                          /*levelCount=*/20);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 200);
    EXPECT_FLOAT_EQ(*o.dt, 0.02f);
    EXPECT_EQ(o.prefsPath, "/tmp/p.db");
    EXPECT_EQ(*o.level, 12);
    EXPECT_EQ(o.dumpState, "-");
    EXPECT_EQ(*o.seed, 7u);
}

TEST(Options, LevelRangeIsTheGamesLevelCount) {
    EXPECT_EQ(*parseOptions({"--level", "5"}, 5).level, 5);
    EXPECT_THROW(parseOptions({"--level", "6"}, 5), OptionsError);
}

TEST(Options, RejectsBadOnesWithTheirName) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option --fly"},
        {{"--frames"}, "--frames: expected a value"},
        {{"--frames", "ten"}, "--frames: expected a whole number"},
        {{"--frames", "-3"}, "--frames: expected"},
        {{"--level", "21"}, "--level: expected a level from 1 to 20"},
        {{"--level", "0"}, "--level: expected a level from 1 to 20"},
        {{"--dt", "0"}, "--dt: expected seconds"},
        {{"--level", "3", "--scene", "Training"}, "give at most one"},
    };
    for (const Case& c : cases) {
        try {
            parseOptions(c.args, /*levelCount=*/20);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const OptionsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(InputScript, ReadsEventsInTimeOrderAndNamesBadLines) {
    testing_support::TempDir dir;
    std::ofstream(dir.file("ok.txt")) << "# a comment\n4.0 press HUD/Fire\n0.5  click Canvas/Level1  # go\n"
                                         "4.0 drag HUD/Joystick 0 0.5\n3.0 axis Vertical 1\n3.5 look 30 -5\n";
    auto events = platform::app::readInputScript(dir.file("ok.txt"));
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].verb, "click");
    EXPECT_EQ(events[3].verb, "press") << "equal times keep file order";
    EXPECT_FLOAT_EQ(events[4].y, 0.5f);

    std::ofstream(dir.file("bad.txt")) << "1.0 click A\nsoon click B\n";
    try {
        platform::app::readInputScript(dir.file("bad.txt"));
        ADD_FAILURE();
    } catch (const platform::app::ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("bad.txt:2: expected a time"), std::string::npos) << e.what();
    }
    std::ofstream(dir.file("verb.txt")) << "1.0 jump A\n";
    EXPECT_THROW(platform::app::readInputScript(dir.file("verb.txt")), platform::app::ScriptError);
}

}  // namespace
