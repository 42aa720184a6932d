/*
 * Builds the table of command-line options and fills an Options from the arguments. Each entry
 * carries a small function that writes into one Options object, so that object must outlive the
 * parse. Parsing and the usage text share one table builder, which adds the run options, then the
 * game's, then help and version. The content folder is also scanned from the raw arguments,
 * because the game's options may need it before a table can be built.
 */
#include "platform/app/options.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace platform::app {
namespace {

float parseSeconds(const std::string& option, const std::string& text) {
    try {
        size_t used = 0;
        float v = std::stof(text, &used);
        // Text left over, as in "0.5s" (3 of 4 characters used), is refused. NaN needs the
        // isfinite test, since it compares false with both bounds.
        if (used != text.size() || !std::isfinite(v) || v <= 0 || v > 1)
            throw OptionsError(option + ": expected seconds between 0 and 1, got \"" + text + "\"");
        return v;
    } catch (const std::logic_error&) {
        throw OptionsError(option + ": expected seconds between 0 and 1, got \"" + text + "\"");
    }
}

void refuseUnwritable(const char* option, const std::string& path) {
    namespace fs = std::filesystem;
    // The error code keeps the folder tests from throwing; a path that cannot be examined counts
    // as no folder.
    std::error_code ec;
    if (path.empty() || path == "-") return;
    if (fs::is_directory(path, ec))
        throw OptionsError(std::string(option) + ": " + path + " is a folder, expected a file");
    // "shot.png" has no parent and passes; "out/shot.png" needs the folder out to exist.
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec))
        throw OptionsError(std::string(option) + ": " + path + ": no folder " + parent.string());
}

// Opened as a store, another store's services file would be taken over by the wrong tables.
void refuseServicesFileAsStore(const std::string& path) {
    // This suffix is what the program gives the services file: a store at prefs.db has
    // prefs-services.db beside it.
    if (path.ends_with("-services.db"))
        throw OptionsError("--prefs: " + path + " is a store's services file, expected a store");
}

void addRunOptions(core::OptionTable& t, Options& o) {
    t.addFlag("--headless", "no window, no audio device; renders nothing",
              [&o] { o.headless = true; });
    t.addValue("--frames", "N", "run N frames, then exit 0", [&o](const std::string& v) {
        // Read as a signed number so that -5 gets the message below. 0 is allowed: the run then
        // ends before its first frame.
        long n = core::optionNumber<long>("--frames", v, "a whole number of frames");
        if (n < 0) throw OptionsError("--frames: expected a number of frames of 0 or more");
        o.frames = n;
    });
    t.addValue("--dt", "S", "fixed frame duration in seconds (default 1/60 when headless)",
               [&o](const std::string& v) { o.dt = parseSeconds("--dt", v); });
    t.addValue("--prefs", "FILE", "the preference store (default $XDG_DATA_HOME/velmor/prefs.db)",
               [&o](const std::string& v) {
                   refuseServicesFileAsStore(v);
                   o.prefsPath = v;
               });
    t.addValue("--settings", "FILE",
               "the settings file (default $XDG_CONFIG_HOME/velmor/settings.toml)",
               [&o](const std::string& v) { o.settingsPath = v; });
    t.addValue("--content", "DIR",
               "the content folder (default: beside the program, or the source tree's)",
               [&o](const std::string& v) { o.contentDir = v; });
    // Unless the game starts a scene itself, the program tries the name first, then the index, and
    // starts at index 0 when neither is given.
    t.addStart("--scene", "NAME", "start in this scene instead of the intro",
               [&o](const std::string& v) { o.sceneName = v; });
    t.addStart("--scene-index", "I", "start in the scene with this build index",
               [&o](const std::string& v) {
                   int n = core::optionNumber<int>("--scene-index", v, "a build index");
                   if (n < 0)
                       throw OptionsError("--scene-index: expected a build index of 0 or more");
                   o.sceneIndex = n;
               });
    t.addValue("--input", "FILE", "play a script of timed input",
               [&o](const std::string& v) { o.inputScript = v; });
    t.addValue("--dump-state", "FILE",
               "at exit, write the state as JSON (\"-\" for standard output)",
               [&o](const std::string& v) { o.dumpState = v; });
    t.addValue("--screenshot", "FILE", "at exit, save the last rendered frame as PNG",
               [&o](const std::string& v) { o.screenshot = v; });
    t.addValue("--seed", "N", "seed of the game's random numbers", [&o](const std::string& v) {
        // Without this option the program does not seed the generator and gives autoplay a seed of
        // 1.
        o.seed = core::optionNumber<uint32_t>("--seed", v, "a whole number from 0 to 4294967295");
    });
    // Found only at exit, this would fail a run that may already have saved progress.
    t.addCheck([&o](const core::OptionTable&) {
        // Tested over both values together, as --headless and --screenshot may come in either
        // order.
        if (o.headless && !o.screenshot.empty())
            throw OptionsError(
                "--screenshot: headless runs render nothing; drop --headless or --screenshot");
    });
    t.addFileCheck([&o] {
        refuseUnwritable("--dump-state", o.dumpState);
        refuseUnwritable("--screenshot", o.screenshot);
    });
}

// Last, after the game's options; the help lists them on one line of their own.
void addAboutOptions(core::OptionTable& t, Options& o) {
    t.addFlag("--help", "", [&o] { o.help = true; });
    t.addAlias("--help", "-h");
    t.addFlag("--version", "", [&o] { o.version = true; });
}

core::OptionTable optionTable(Options& o, const AddOptions& addGameOptions) {
    core::OptionTable table;
    addRunOptions(table, o);
    if (addGameOptions) addGameOptions(table);
    addAboutOptions(table, o);
    return table;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args, const AddOptions& addGameOptions) {
    Options o;
    core::OptionTable table = optionTable(o, addGameOptions);
    table.parse(args);
    return o;
}

std::string usage(const AddOptions& addGameOptions) {
    // Only gives the table's functions something to refer to; nothing is parsed into it.
    Options unused;
    return "usage: velmor [options]\n" + optionTable(unused, addGameOptions).help() +
           "  --help, --version\n";
}

std::string contentOption(const std::vector<std::string>& args) {
    // The bound i + 1 < size() keeps the pair in range and holds for an empty list too. A last
    // "--content" without a folder is not read here and is left to parseOptions to refuse.
    std::string folder;
    // The last one, should there be several: parseOptions then refuses the repeat itself.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--content") folder = args[i + 1];
    return folder;
}

}  // namespace platform::app
