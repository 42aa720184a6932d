/*
 * Fills a CommandLine from the game's options, then turns it into a started level, an autoplay
 * driver or a fixed view. The option callbacks keep a reference to the struct and write into it as
 * values are read. A bad single value throws at once, rules between options sit in addCheck, and
 * those that look at the disk sit in addFileCheck. The functions at the end only read the struct
 * and rely on those checks, so they belong after the whole reading.
 */
#include "game/command_line.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "game/autoplay/autoplay_campaign.h"
#include "game/base/game_settings.h"
#include "game/base/level_start.h"
#include "game/base/level_table.h"
#include "game/player/player_look.h"

namespace game {

using platform::core::optionNumber;
using platform::core::OptionsError;
using platform::core::OptionTable;

namespace {

void addLevelOption(OptionTable& t, CommandLine& line, int levelCount) {
    const std::string levels = "(1-" + std::to_string(levelCount) + ")";
    t.addStart(
        "--level", "N",
        "start level N " + levels + " as its level-select button would, locked or not",
        [&line, levelCount](const std::string& v) {
            const std::string expected = "a level from 1 to " + std::to_string(levelCount);
            int n = optionNumber<int>("--level", v, expected);
            // The number must parse and also lie in the range: with 20 levels, 0 and 21 throw here
            // and 20 is stored. line.level is therefore either empty or a level that
            // startFromCommandLine can look up.
            if (n < 1 || n > levelCount)
                throw OptionsError("--level: expected " + expected + ", got " + std::to_string(n));
            line.level = n;
        });
}

// The trace is written over from its start: only a trace (or nothing) may stand there, so that
// a slip of the path cannot empty the store or the settings file.
void checkTraceFile(const std::string& path) {
    std::error_code ec;
    // A bare name such as trace.txt has an empty parent path, which would count as no folder; made
    // absolute first, it yields the current folder. The error_code overloads turn a failed query
    // into a plain "no", so the user gets an OptionsError instead of a filesystem exception.
    const std::filesystem::path folder = std::filesystem::absolute(path, ec).parent_path();
    if (!std::filesystem::is_directory(folder, ec))
        throw OptionsError("--autoplay-trace: " + path + ": no folder " + folder.string() +
                           " to write it in");
    // Asked before the open, since on some systems a folder opens as a stream and yields no bytes,
    // which would pass below as an empty file.
    if (std::filesystem::is_directory(path, ec))
        throw OptionsError("--autoplay-trace: " + path + " is a folder, expected a file");
    std::ifstream in(path, std::ios::binary);
    std::string start(6, '\0');
    // A missing or empty file yields no bytes and passes. A short one is refused: "lev" leaves
    // three zero bytes in the buffer, which then differs from "level ".
    if (in && in.read(start.data(), 6).gcount() > 0 && start != "level ")
        throw OptionsError("--autoplay-trace: " + path +
                           " holds something else than a trace; not written over");
}

void addAutoplayOptions(OptionTable& t, CommandLine& line) {
    t.addFlag("--autoplay",
              "the game plays itself: the level given by --level, else the whole\n"
              "campaign from the level-select screen; one line per level, exit 0\n"
              "when every level played was won",
              [&line] { line.autoplay = true; });
    t.addValue("--autoplay-rounds", "N",
               "with --autoplay, play the whole campaign N times, starting over with\n"
               "the level-select screen's Reset between rounds",
               [&line](const std::string& v) {
                   int n = optionNumber<int>("--autoplay-rounds", v, "a whole number of rounds");
                   if (n < 1) throw OptionsError("--autoplay-rounds: expected 1 round or more");
                   line.autoplayRounds = n;
               });
    t.addValue("--autoplay-shots", "DIR",
               "with --autoplay, save screenshots of each level's first kill, bomb\n"
               "defusal and success panel, and of the end, into DIR (windowed runs)",
               [&line](const std::string& v) { line.autoplayShots = v; });
    t.addValue("--autoplay-trace", "FILE",
               "with --autoplay, write the level's state (the player, its weapon, the\n"
               "living fighters) every second of game time into FILE",
               [&line](const std::string& v) { line.autoplayTrace = v; });
    t.addCheck([&line](const OptionTable& given) {
        // CommandLine has no field for --input, so the table is asked whether it was given.
        if (line.autoplay && given.given("--input"))
            throw OptionsError("--autoplay and --input both drive the controls; give one");
        // The default 1 doubles as "not given", so an explicit 1 passes even alone, while 3 rounds
        // together with --level 5 are refused.
        if (line.autoplayRounds != 1 && (!line.autoplay || line.level))
            throw OptionsError(
                "--autoplay-rounds: needs --autoplay and the whole campaign (no --level)");
        if (!line.autoplayTrace.empty() && !line.autoplay)
            throw OptionsError("--autoplay-trace: needs --autoplay");
        if (!line.autoplayShots.empty() && (!line.autoplay || given.given("--headless")))
            throw OptionsError("--autoplay-shots: needs --autoplay and a window (no --headless)");
    });
    t.addFileCheck([&line] {
        std::error_code ec;
        if (!line.autoplayShots.empty() && !std::filesystem::is_directory(line.autoplayShots, ec))
            throw OptionsError("--autoplay-shots: " + line.autoplayShots + ": no such folder");
        if (!line.autoplayTrace.empty()) checkTraceFile(line.autoplayTrace);
    });
}

void addViewOption(OptionTable& t, CommandLine& line) {
    t.addValue(
        "--view", "X,Y,Z,YAW[,PITCH]",
        "with --level: after " + std::to_string(FixedView::kSettleFrames) +
            " frames the player stands with its feet at X,Y,Z\n"
            "(metres) facing YAW degrees (0 along +z, 90 along +x), looking PITCH\n"
            "degrees down (-80 to 80, default 0), game time stopped, no pause menu;\n"
            "for --screenshot with --frames " +
            std::to_string(FixedView::kSettleFrames + 10) + " or more",
        [&line](const std::string& v) {
            line.view = readViewPoint(v);
            if (!line.view)
                throw OptionsError(
                    "--view: expected X,Y,Z,YAW or X,Y,Z,YAW,PITCH (numbers), got \"" + v + "\"");
            // The limits come from PlayerLook, but the help and the message spell out 80 by hand;
            // change them together.
            if (line.view->pitch < PlayerLook::kMinPitch ||
                line.view->pitch > PlayerLook::kMaxPitch)
                throw OptionsError("--view: expected a pitch from -80 to 80 degrees, got \"" + v +
                                   "\"");
        });
    t.addFlag("--no-hud", "with --view, leave the HUD (health, ammo, on-screen controls) out",
              [&line] { line.noHud = true; });
    t.addCheck([&line](const OptionTable&) {
        // Without a view, fixedViewFromCommandLine returns before it reads noHud, so the flag
        // alone would be dropped silently; it is refused instead.
        if (line.noHud && !line.view) throw OptionsError("--no-hud: needs --view");
        if (line.view && !line.level) throw OptionsError("--view: needs --level");
        if (line.view && line.autoplay)
            throw OptionsError("--view and --autoplay both place the player; give one");
    });
}

}  // namespace

void addCommandLineOptions(OptionTable& table, CommandLine& line, int levelCount) {
    addLevelOption(table, line, levelCount);
    addViewOption(table, line);
    addAutoplayOptions(table, line);
}

bool startFromCommandLine(const CommandLine& line, platform::scene::SceneManager& scenes) {
    if (!line.level) return false;
    startLevel(scenes, levelTable().cityOfLevel(*line.level), *line.level, CityLoad::now);
    return true;
}

std::unique_ptr<platform::core::Autoplay> autoplayFromCommandLine(const CommandLine& line,
                                                                  const std::string& contentDir,
                                                                  uint32_t seed) {
    if (!line.autoplay) return nullptr;
    AutoplayCampaign::Plan plan;
    // The plan is given no level number here; a single level is the one startFromCommandLine
    // starts. The rounds are then 1, as the check refuses more.
    plan.wholeCampaign = !line.level;
    plan.seed = seed;
    plan.rounds = line.autoplayRounds;
    plan.shotsFolder = line.autoplayShots;
    plan.traceFile = line.autoplayTrace;
    return makeAutoplay(plan, contentDir);
}

std::unique_ptr<platform::core::Module> fixedViewFromCommandLine(const CommandLine& line) {
    if (!line.view) return nullptr;
    // The struct is const, so the point is copied. The HUD choice is joined here rather than in
    // the callbacks, so --view and --no-hud may come in either order.
    ViewPoint point = *line.view;
    point.hud = !line.noHud;
    return std::make_unique<FixedView>(point);
}

}  // namespace game
