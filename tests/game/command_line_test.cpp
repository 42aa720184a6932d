// The game's options on the program's command line: --level, --view and --autoplay with its
// rounds and screenshots, read together with the program's own.

#include "game/command_line.h"

#include <gtest/gtest.h>

#include "harness/content_levels.h"
#include "harness/temp_folder.h"
#include "platform/app/options.h"

namespace {

using platform::app::OptionsError;

// The limit comes from the shipped levels, but the messages and help text below spell out 20, so
// they must change when the number of levels does.
int levelCount() { return testing_support::contentLevels().levelCount(); }

// The two halves of one command line: what the game's options wrote, and what the program's parser
// returned.
struct Parsed {
    game::CommandLine line;
    platform::app::Options options;
};

Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    // The callback adds the game's options to the parser's table with p.line as their target.
    // Parsing therefore fills p.line as it goes, while the program's own options come back as the
    // return value.
    p.options = platform::app::parseOptions(
        args, [&p](platform::core::OptionTable& t) { game::addCommandLineOptions(t, p.line, levelCount()); });
    return p;
}

// "" when accepted.
std::string refusal(const std::vector<std::string>& args) {
    // Runs the whole parse and keeps only the error. Only OptionsError is turned into text; any
    // other exception passes through and fails the calling test.
    try {
        parse(args);
        return "";
    } catch (const OptionsError& e) {
        return e.what();
    }
}

TEST(GameCommandLine, ReadsTheGamesOptionsBesideTheProgramsOwn) {
    testing_support::TempFolder dir;
    // The two sets of options are mixed on purpose: a game option may stand before, between or
    // after the program's own. The lone dash is the value of --dump-state, not an option.
    Parsed p =
        parse({"--headless", "--level", "12", "--dump-state", "-", "--autoplay", "--seed", "7"});
    EXPECT_EQ(*p.line.level, 12);
    EXPECT_TRUE(p.line.autoplay);
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(*p.options.seed, 7u);

    // Each parse starts from an empty Parsed, so the level 12 given above is gone and level is
    // unset.
    p = parse({"--autoplay", "--autoplay-rounds", "3", "--autoplay-shots", dir.path().string()});
    EXPECT_FALSE(p.line.level);
    EXPECT_EQ(p.line.autoplayRounds, 3);
    EXPECT_EQ(p.line.autoplayShots, dir.path().string());
    EXPECT_EQ(parse({"--autoplay", "--autoplay-trace", dir.file("t.txt")}).line.autoplayTrace,
              dir.file("t.txt"));
    // An earlier trace, or an empty file, is written over.
    testing_support::writeFile(dir.file("old.trace"), "level 8 try 1 t 0: health 100\n");
    // With the old trace above, these are the two kinds of existing file that may be written over.
    // The refusals further down cover the others.
    testing_support::writeFile(dir.file("empty"), "");
    for (const char* file : {"old.trace", "empty"})
        EXPECT_EQ(refusal({"--autoplay", "--autoplay-trace", dir.file(file)}), "") << file;
    // The value begins with a minus sign and is still taken as the value of --view. Four numbers
    // are X, Y, Z and yaw; the pitch left out becomes 0.
    p = parse({"--level", "5", "--view", "-12.5,0.35,40,270"});
    ASSERT_TRUE(p.line.view);
    EXPECT_EQ(p.line.view->feet, (platform::Vec3{-12.5f, 0.35f, 40}));
    EXPECT_EQ(p.line.view->yaw, 270);
    EXPECT_EQ(p.line.view->pitch, 0);
    EXPECT_FALSE(p.line.noHud);
    // -80 is the lowest pitch allowed. --no-hud and --view stand before --level, which shows that
    // what an option needs is checked after the whole line is read, not in order.
    p = parse({"--view", "1,2,3,-90,-80", "--no-hud", "--level", "19"});
    EXPECT_EQ(p.line.view->pitch, -80);
    EXPECT_TRUE(p.line.noHud);
    // Both ends of the range are accepted; 0 and 21, one step outside, are refused below.
    EXPECT_EQ(*parse({"--level", "20"}).line.level, 20);
    EXPECT_EQ(*parse({"--level", "1"}).line.level, 1);
}

TEST(GameCommandLine, RefusesBadOnesWithTheirName) {
    testing_support::TempFolder dir;
    // The length is given because the text ends in a NUL: the string keeps all 16 characters,
    // where a plain literal would stop at 15.
    testing_support::writeFile(dir.file("store.db"), std::string("SQLite format 3\0", 16));
    // Three letters that a real trace also starts with, since its lines open with "level". A file
    // too short to be told for a trace must be refused, not given the benefit of the doubt.
    testing_support::writeFile(dir.file("short"), "lev");
    struct Case {
        std::vector<std::string> args;
        // The full error, compared to the last character, unlike the tests that check only how an
        // error begins.
        std::string message;
    };
    // Many entries sit right beside something accepted: level 21 next to 20, pitch 81 next to 80,
    // three or six numbers where four or five are read. For --view, an empty field, a trailing
    // comma, a space before a comma, nan and inf all count as no number. A level that cannot be
    // read is quoted in the error, while one out of range is shown as a bare number.
    const Case cases[] = {
        {{"--level", "21"}, "--level: expected a level from 1 to 20, got 21"},
        {{"--level", "0"}, "--level: expected a level from 1 to 20, got 0"},
        {{"--level", "x"}, "--level: expected a level from 1 to 20, got \"x\""},
        {{"--level", "3", "--scene", "Training"},
         "--scene, --scene-index and --level: give at most one"},
        {{"--scene-index", "2", "--level", "3"},
         "--scene, --scene-index and --level: give at most one"},
        {{"--autoplay", "--input", "run.input"},
         "--autoplay and --input both drive the controls; give one"},
        {{"--autoplay-shots", "/tmp"},
         "--autoplay-shots: needs --autoplay and a window (no --headless)"},
        {{"--headless", "--autoplay", "--autoplay-shots", "/tmp"},
         "--autoplay-shots: needs --autoplay and a window (no --headless)"},
        {{"--autoplay", "--autoplay-rounds", "0"}, "--autoplay-rounds: expected 1 round or more"},
        {{"--autoplay", "--autoplay-rounds", "two"},
         "--autoplay-rounds: expected a whole number of rounds, got \"two\""},
        {{"--autoplay-rounds", "2"},
         "--autoplay-rounds: needs --autoplay and the whole campaign (no --level)"},
        {{"--autoplay", "--level", "3", "--autoplay-rounds", "2"},
         "--autoplay-rounds: needs --autoplay and the whole campaign (no --level)"},
        {{"--autoplay", "--autoplay-shots", dir.file("none")},
         "--autoplay-shots: " + dir.file("none") + ": no such folder"},
        {{"--autoplay-trace", dir.file("t.txt")}, "--autoplay-trace: needs --autoplay"},
        {{"--autoplay", "--autoplay-trace", dir.file("none/t.txt")},
         "--autoplay-trace: " + dir.file("none/t.txt") + ": no folder " + dir.file("none") +
             " to write it in"},
        // Written over from the start: nothing but a trace may stand there.
        {{"--autoplay", "--autoplay-trace", dir.file("store.db")},
         "--autoplay-trace: " + dir.file("store.db") +
             " holds something else than a trace; not written over"},
        {{"--autoplay", "--autoplay-trace", dir.file("short")},
         "--autoplay-trace: " + dir.file("short") +
             " holds something else than a trace; not written over"},
        {{"--autoplay", "--autoplay-trace", dir.path().string()},
         "--autoplay-trace: " + dir.path().string() + " is a folder, expected a file"},
        {{"--level", "1", "--view", "1,2,3"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,2,3\""},
        {{"--level", "1", "--view", "1,2,3,4,5,6"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,2,3,4,5,6\""},
        {{"--level", "1", "--view", "1,2,x,4"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,2,x,4\""},
        {{"--level", "1", "--view", "1,2,3,4,"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,2,3,4,\""},
        {{"--level", "1", "--view", "1,,3,4"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,,3,4\""},
        {{"--level", "1", "--view", "1,2,3,nan"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,2,3,nan\""},
        {{"--level", "1", "--view", "1,2,3,inf"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1,2,3,inf\""},
        {{"--level", "1", "--view", "1 ,2,3,4"},
         "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"1 ,2,3,4\""},
        {{"--level", "1", "--view", "1,2,3,4,81"},
         "--view: expected a pitch from -80 to 80 degrees, got \"1,2,3,4,81\""},
        {{"--view", "1,2,3,4"}, "--view: needs --level"},
        {{"--level", "1", "--no-hud"}, "--no-hud: needs --view"},
        {{"--autoplay", "--level", "1", "--view", "1,2,3,4"},
         "--view and --autoplay both place the player; give one"},
        // How the options go together is told before a missing folder or an unwritable file.
        {{"--autoplay", "--input", "run.input", "--autoplay-shots", dir.file("none")},
         "--autoplay and --input both drive the controls; give one"},
        {{"--autoplay", "--autoplay-shots", dir.file("none"), "--dump-state", dir.path().string()},
         "--dump-state: " + dir.path().string() + " is a folder, expected a file"},
    };
    // refusal gives "" for a line that is accepted, so a case that is wrongly let through fails
    // here too.
    for (const Case& c : cases) EXPECT_EQ(refusal(c.args), c.message);
}

TEST(GameCommandLine, RefusesAnEmptyValueForEachOptionThatTakesOne) {
    // Several of these options also need another one that is not given, such as --view without
    // --level. The empty value is reported first, in the same words for each option.
    for (const char* option :
         {"--level", "--view", "--autoplay-rounds", "--autoplay-shots", "--autoplay-trace"})
        EXPECT_EQ(refusal({"--headless", option, "", "--frames", "1"}),
                  std::string(option) + ": expected a value, got an empty one");
}

TEST(GameCommandLine, TheHelpListsTheGamesOptionsWithTheLevelRange) {
    game::CommandLine unused;
    // Adding the options requires a CommandLine to write to, even though listing them parses
    // nothing.
    const std::string help = platform::app::usage(
        [&unused](platform::core::OptionTable& t) { game::addCommandLineOptions(t, unused, levelCount()); });
    // The 1-20 is made from the level count passed in, and the neighbouring literals join into one
    // string that must match down to its line breaks.
    EXPECT_NE(help.find("  --level N            start level N (1-20) as its level-select button "
                        "would, locked or "
                        "not\n"),
              std::string::npos)
        << help;
    // One unbroken stretch of the help, so it also fixes the order: shots, then trace, then --help
    // and --version. An option added between them, or a line wrapped differently, fails here.
    EXPECT_NE(
        help.find("  --autoplay-shots DIR with --autoplay, save screenshots of each level's first "
                  "kill, bomb\n"
                  "                       defusal and success panel, and of the end, into DIR (windowed runs)\n"
                  "  --autoplay-trace FILE with --autoplay, write the level's state (the player, its weapon, the\n"
                  "                       living fighters) every second of game time into FILE\n"
                  "  --help, --version\n"),
        std::string::npos)
        << help;
}

}  // namespace
