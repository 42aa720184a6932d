// The program's options and input scripts.

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_dir.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"

namespace {

using platform::app::contentOption;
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

// The content folder is found before the options are read, as its level table bounds --level:
// the last --content counts, as in parseOptions, and no other option's value is taken for it.
TEST(Options, TheContentFolderIsReadAheadOfTheRest) {
    EXPECT_EQ(contentOption({"--level", "3", "--content", "a", "--frames", "1"}), "a");
    EXPECT_EQ(contentOption({"--content", "a", "--content", "b"}), "b");
    EXPECT_EQ(contentOption({"--headless"}), "");
    EXPECT_EQ(contentOption({"--content"}), "") << "left to parseOptions to refuse";
    EXPECT_EQ(parseOptions({"--content", "a", "--content", "b"}, 20).contentDir, "b");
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
        {{"--headless", "--screenshot", "shot.png"}, "--screenshot: headless runs render nothing"},
        {{"--autoplay", "--input", "run.input"}, "--autoplay and --input both drive the controls"},
        {{"--autoplay-shots", "/tmp"}, "--autoplay-shots: needs --autoplay and a window"},
        {{"--autoplay", "--autoplay-rounds", "0"}, "--autoplay-rounds: expected 1 round or more"},
        {{"--autoplay", "--level", "3", "--autoplay-rounds", "2"}, "--autoplay-rounds: needs --autoplay and the whole campaign"},
        {{"--headless", "--autoplay", "--autoplay-shots", "/tmp"}, "--autoplay-shots: needs --autoplay and a window"},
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

// An empty value would read as "not given", and for a path as "the default one": --prefs ""
// wrote the player's real store.
TEST(Options, RefuseAnEmptyValueForEveryOptionThatTakesOne) {
    for (const char* option : {"--frames", "--dt", "--prefs", "--settings", "--content", "--scene",
                               "--scene-index", "--level", "--input", "--dump-state", "--screenshot", "--seed",
                               "--autoplay-shots", "--autoplay-rounds"}) {
        try {
            parseOptions({"--headless", option, "", "--frames", "1"}, /*levelCount=*/20);
            ADD_FAILURE() << "accepted " << option << " \"\"";
        } catch (const OptionsError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(option) + ": expected a value, got an empty one");
        }
    }
}

// The state dump and the screenshot are written when the run ends; a path that cannot take them
// is refused before the run, which may already save progress.
TEST(Options, RefuseOutputFilesThatCannotBeWritten) {
    testing_support::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;  // "" when accepted
    };
    const Case cases[] = {
        {{"--dump-state", dir.path().string()}, "--dump-state: " + dir.path().string() + " is a folder, expected a file"},
        {{"--screenshot", dir.path().string()}, "--screenshot: " + dir.path().string() + " is a folder, expected a file"},
        {{"--dump-state", dir.file("none/state.json")},
         "--dump-state: " + dir.file("none/state.json") + ": no folder " + dir.file("none")},
        {{"--dump-state", "-"}, ""},
        {{"--dump-state", dir.file("state.json"), "--screenshot", dir.file("shot.png")}, ""},
        {{"--dump-state", "state.json"}, ""},
        {{"--autoplay", "--autoplay-shots", dir.file("none")}, "--autoplay-shots: " + dir.file("none") + ": no such folder"},
        {{"--autoplay", "--autoplay-shots", dir.path().string()}, ""},
    };
    for (const Case& c : cases) {
        auto options = parseOptions(c.args, /*levelCount=*/20);
        try {
            platform::app::checkOutputFiles(options);
            EXPECT_EQ(c.message, "") << "accepted " << c.args.back();
        } catch (const OptionsError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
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

TEST(InputScript, AFolderIsNoScript) {
    testing_support::TempDir dir;
    try {
        platform::app::readInputScript(dir.path().string());
        ADD_FAILURE() << "a folder read as an empty script";
    } catch (const platform::app::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), dir.path().string() + ": is a folder, not an input script");
    }
}

}  // namespace
