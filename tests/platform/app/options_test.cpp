// The program's options, the way the game adds its own, and input scripts.

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_folder.h"
#include "platform/app/input_script.h"
#include "platform/app/options.h"

namespace {

using platform::app::contentOption;
using platform::app::OptionsError;
using platform::app::parseOptions;
using platform::core::OptionTable;

// Numbers arrive converted and texts as given, so the "-" of --dump-state is passed on as it
// stands. The short -h sets the same field as --help.
TEST(Options, ParsesTheContract) {
    auto o = parseOptions({"--headless", "--frames", "200", "--dt", "0.02", "--prefs", "/tmp/p.db",
                           "--scene-index", "3", "--dump-state", "-", "--seed", "7"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.frames, 200);
    EXPECT_FLOAT_EQ(*o.dt, 0.02f);
    EXPECT_EQ(o.prefsPath, "/tmp/p.db");
    EXPECT_EQ(*o.sceneIndex, 3);
    EXPECT_EQ(o.dumpState, "-");
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_TRUE(parseOptions({"-h"}).help);
}

// A game of the engine's tests: --mission N picks the first scene, --watch needs a window.
struct MissionOptions {
    int mission = 0;
    bool watch = false;
};

// The returned function and the callbacks it registers write straight into m, so m must outlive
// the parsing that calls them.
platform::app::AddOptions missionOptions(MissionOptions& m) {
    return [&m](OptionTable& t) {
        // addStart puts the option among those that choose the first scene, which is why --scene
        // together with --mission is refused with all three names in the message. A plain option
        // would not take part in that check.
        t.addStart("--mission", "N", "start mission N", [&m](const std::string& v) {
            // The name and the description passed here become the message: "four" gives --mission:
            // expected a mission number, got "four".
            m.mission = platform::core::optionNumber<int>("--mission", v, "a mission number");
        });
        // The line break is part of the help text; usage indents what follows it to the column of
        // the descriptions.
        t.addFlag("--watch", "watch the game play itself:\nin a window", [&m] { m.watch = true; });
        // A check sees the whole command line rather than the options read so far, so --watch is
        // refused even when --headless comes after it.
        t.addCheck([&m](const OptionTable& given) {
            if (m.watch && given.given("--headless")) throw OptionsError("--watch: needs a window");
        });
    };
}

TEST(Options, TheGamesOwnOptionsAreReadWithTheProgramsAndChecked) {
    MissionOptions m;
    auto o = parseOptions({"--headless", "--mission", "4", "--seed", "2"}, missionOptions(m));
    EXPECT_EQ(m.mission, 4);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.seed, 2u);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The third case shows that an empty value is refused before the game's callback could try to
    // read it as a number.
    const Case cases[] = {
        {{"--mission", "four"}, "--mission: expected a mission number, got \"four\""},
        {{"--mission"}, "--mission: expected a value"},
        {{"--mission", ""}, "--mission: expected a value, got an empty one"},
        {{"--scene", "Training", "--mission", "2"}, "--scene, --scene-index and --mission: give at most one"},
        {{"--watch", "--headless"}, "--watch: needs a window"},
        // The program's own checks come first.
        {{"--watch", "--headless", "--screenshot", "shot.png"}, "--screenshot: headless runs render nothing"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, as a --watch noted by one case would otherwise trip the check in
        // the next.
        MissionOptions unused;
        try {
            parseOptions(c.args, missionOptions(unused));
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const OptionsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Options, TheHelpListsTheGamesOptionsAfterTheProgramsOwn) {
    MissionOptions m;
    const std::string help = platform::app::usage(missionOptions(m));
    // The game's options go between --seed, the last of the program's own, and --help, which
    // closes the list. Names and descriptions keep the same columns throughout.
    const std::string game = "  --seed N             seed of the game's random numbers\n"
                             "  --mission N          start mission N\n"
                             "  --watch              watch the game play itself:\n"
                             "                       in a window\n"
                             "  --help, --version\n";
    EXPECT_TRUE(help.ends_with(game)) << help;
    EXPECT_TRUE(help.starts_with("usage: velmor [options]\n"
                                 "  --headless           no window, no audio device; renders nothing\n"))
        << help;
}

// The content folder is found before the options are read, as the game's options may read from
// it (the level count): the last --content counts (parseOptions then refuses the second), and
// no other option's value is taken for it.
TEST(Options, TheContentFolderIsReadAheadOfTheRest) {
    // The game's --level is not known at this point, yet it and its value are passed over without
    // complaint.
    EXPECT_EQ(contentOption({"--level", "3", "--content", "a", "--frames", "1"}), "a");
    EXPECT_EQ(contentOption({"--content", "a", "--content", "b"}), "b");
    // An empty result stands for a folder that was not given, and contentOption itself does not
    // throw when the value is missing.
    EXPECT_EQ(contentOption({"--headless"}), "");
    EXPECT_EQ(contentOption({"--content"}), "") << "left to parseOptions to refuse";
    EXPECT_THROW(parseOptions({"--content", "a", "--content", "b"}), OptionsError);
}

// Each message begins with the option at fault. The seed fills 32 bits without a sign, up to
// 4294967295, so "-1" has to be refused rather than wrapped round to that largest value. --help
// and -h count as one option, so giving both is giving it twice.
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
        {{"--dt", "0"}, "--dt: expected seconds"},
        {{"--scene-index", "2", "--scene", "Training"}, "--scene and --scene-index: give at most one"},
        {{"--headless", "--screenshot", "shot.png"}, "--screenshot: headless runs render nothing"},
        {{"--seed", "-1"}, "--seed: expected a whole number from 0 to 4294967295, got \"-1\""},
        {{"--scene-index", "-1"}, "--scene-index: expected a build index of 0 or more"},
        // A second value would silently win over the first.
        {{"--frames", "10", "--frames", "20"}, "--frames: given twice"},
        {{"--headless", "--headless"}, "--headless: given twice"},
        {{"--prefs", "a.db", "--frames", "1", "--prefs", "b.db"}, "--prefs: given twice"},
        {{"--help", "-h"}, "-h: given twice"},
        // Another store's services file is no store.
        {{"--prefs", "/tmp/prefs-services.db"}, "--prefs: /tmp/prefs-services.db is a store's services file"},
    };
    for (const Case& c : cases) {
        try {
            parseOptions(c.args);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const OptionsError& e) {
            // Searched for as a part, as some cases list only the beginning of the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// An empty value would read as "not given", and for a path as "the default one": --prefs ""
// wrote the player's real store.
TEST(Options, RefuseAnEmptyValueForEveryOptionThatTakesOne) {
    // The surrounding options make the order of the checks visible. For --frames the empty value
    // must be refused before the second --frames counts as a repeat, and for --screenshot before
    // the clash with --headless.
    for (const char* option : {"--frames", "--dt", "--prefs", "--settings", "--content", "--scene",
                               "--scene-index", "--input", "--dump-state", "--screenshot", "--seed"}) {
        try {
            parseOptions({"--headless", option, "", "--frames", "1"});
            ADD_FAILURE() << "accepted " << option << " \"\"";
        } catch (const OptionsError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(option) + ": expected a value, got an empty one");
        }
    }
}

// The state dump and the screenshot are written when the run ends; a path that cannot take them
// is refused before the run, which may already save progress.
TEST(Options, RefuseOutputFilesThatCannotBeWritten) {
    testing_support::TempFolder dir;
    struct Case {
        std::vector<std::string> args;
        std::string message;  // "" when accepted
    };
    // A folder and a file in a folder that does not exist are refused. "-" is not treated as a
    // path, and a bare state.json has no folder part to look for, so both pass.
    const Case cases[] = {
        {{"--dump-state", dir.path().string()}, "--dump-state: " + dir.path().string() + " is a folder, expected a file"},
        {{"--screenshot", dir.path().string()}, "--screenshot: " + dir.path().string() + " is a folder, expected a file"},
        {{"--dump-state", dir.file("none/state.json")},
         "--dump-state: " + dir.file("none/state.json") + ": no folder " + dir.file("none")},
        {{"--dump-state", "-"}, ""},
        {{"--dump-state", dir.file("state.json"), "--screenshot", dir.file("shot.png")}, ""},
        {{"--dump-state", "state.json"}, ""},
    };
    for (const Case& c : cases) {
        try {
            parseOptions(c.args);
            // Reached only when the options were accepted, so a case that expects a message fails
            // here, and one without a message passes.
            EXPECT_EQ(c.message, "") << "accepted " << c.args.back();
        } catch (const OptionsError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(InputScript, ReadsEventsInTimeOrderAndNamesBadLines) {
    testing_support::TempFolder dir;
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the script is read.
    std::ofstream(dir.file("ok.txt")) << "# a comment\n4.0 press HUD/Fire\n0.5  click Canvas/Level1  # go\n"
                                         "4.0 drag HUD/Joystick 0 0.5\n3.0 axis Vertical 1\n3.5 look 30 -5\n";
    auto events = platform::app::readInputScript(dir.file("ok.txt"));
    // Six lines give five events, as the comment line yields none. Sorted by time they are click,
    // axis, look, press and drag; the last two share 4.0 and stay as written, so events[4] is the
    // drag with y = 0.5.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].verb, "click");
    EXPECT_EQ(events[3].verb, "press") << "equal times keep file order";
    EXPECT_FLOAT_EQ(events[4].y, 0.5f);

    std::ofstream(dir.file("bad.txt")) << "1.0 click A\nsoon click B\n";
    try {
        platform::app::readInputScript(dir.file("bad.txt"));
        ADD_FAILURE();
    } catch (const platform::app::ScriptError& e) {
        // The line number counts from 1, and the good first line does not save the script: one bad
        // line refuses all of it.
        EXPECT_NE(std::string(e.what()).find("bad.txt:2: expected a time"), std::string::npos) << e.what();
    }
    std::ofstream(dir.file("verb.txt")) << "1.0 jump A\n";
    EXPECT_THROW(platform::app::readInputScript(dir.file("verb.txt")), platform::app::ScriptError);
}

// A line the player layer would ignore, or read as something else, is refused at read time.
TEST(InputScript, RefusesNamesTheInputLayerDoesNotKnowAndTimesThatAreNotDecimal) {
    struct Case {
        const char* line;
        const char* message;  // "" when the line is read
    };
    // A time is made of digits with at most a decimal point: ".5" and "1." are read, while "." has
    // no digit. Hexadecimal, exponents, inf and nan are forms that strtod would accept, so they
    // are listed to show that they are refused here.
    const Case cases[] = {
        {"1 key Space", ""},
        {"1 key F11", ""},
        {"1 key mouse_left", ""},
        {"1 key gamepad_a", ""},
        {"1 axis Vertical 1", ""},
        {"1 axis Horizontal -1", ""},
        {".5 quit", ""},
        {"1 key NoSuchKey", ":1: unknown key \"NoSuchKey\""},
        {"1 axis NoSuchAxis 1", ":1: unknown axis \"NoSuchAxis\""},
        {"0x10 quit", ":1: expected a time in seconds, got \"0x10\""},
        {"1e1 quit", ":1: expected a time in seconds, got \"1e1\""},
        {"inf quit", ":1: expected a time in seconds, got \"inf\""},
        {"nan quit", ":1: expected a time in seconds, got \"nan\""},
        {"-1 quit", ":1: expected a time in seconds, got \"-1\""},
        {"1. quit", ""},
        {". quit", ":1: expected a time in seconds, got \".\""},
    };
    testing_support::TempFolder dir;
    const std::string file = dir.file("s.txt");
    for (const Case& c : cases) {
        // Opening the file for writing empties it, so each case reads its own line alone, and the
        // number in the message is 1 throughout.
        std::ofstream(file) << c.line << "\n";
        try {
            platform::app::readInputScript(file);
            // Fails for a case that expected a message, since getting here means that the line was
            // read.
            EXPECT_STREQ(c.message, "") << c.line << " was read";
        } catch (const platform::app::ScriptError& e) {
            EXPECT_NE(*c.message, '\0') << c.line << ": " << e.what();
            if (*c.message) {
                // The message has to begin with the script's path followed directly by the line
                // number, as in s.txt:1:, so the two are joined before comparing.
                EXPECT_EQ(std::string(e.what()).rfind(file + c.message, 0), 0u) << e.what();
            }
        }
    }
}

// On Linux a folder can be opened as a file stream that then yields nothing, which would pass for
// a script without events.
TEST(InputScript, AFolderIsNoScript) {
    testing_support::TempFolder dir;
    try {
        platform::app::readInputScript(dir.path().string());
        ADD_FAILURE() << "a folder read as an empty script";
    } catch (const platform::app::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), dir.path().string() + ": is a folder, not an input script");
    }
}

}  // namespace
