#include "platform/app/options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace platform::app {
namespace {

template <class T> T parseNumber(const std::string& option, const std::string& text, const char* what) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) throw OptionsError(option + ": expected " + what + ", got \"" + text + "\"");
    return value;
}

float parseSeconds(const std::string& option, const std::string& text) {
    try {
        size_t used = 0;
        float v = std::stof(text, &used);
        if (used != text.size() || !std::isfinite(v) || v <= 0 || v > 1)
            throw OptionsError(option + ": expected seconds between 0 and 1, got \"" + text + "\"");
        return v;
    } catch (const std::logic_error&) {
        throw OptionsError(option + ": expected seconds between 0 and 1, got \"" + text + "\"");
    }
}

}  // namespace

std::string usage(int levelCount) {
    const std::string levels = "(1-" + std::to_string(levelCount) + ")";
    return R"(usage: velmor [options]
  --headless           no window, no audio device; renders nothing
  --frames N           run N frames, then exit 0
  --dt S               fixed frame duration in seconds (default 1/60 when headless)
  --prefs FILE         the preference store (default $XDG_DATA_HOME/velmor/prefs.db)
  --settings FILE      the settings file (default $XDG_CONFIG_HOME/velmor/settings.toml)
  --content DIR        the content folder (default: beside the program, or the source tree's)
  --scene NAME         start in this scene instead of the intro
  --scene-index I      start in the scene with this build index
  --level N            start level N )" + levels + R"( as its level-select button would, locked or not
  --input FILE         play a script of timed input
  --dump-state FILE    at exit, write the state as JSON ("-" for standard output)
  --screenshot FILE    at exit, save the last rendered frame as PNG
  --seed N             seed of the game's random numbers
  --autoplay           the game plays itself: the level given by --level, else the whole
                       campaign from the level-select screen; one line per level, exit 0
                       when every level played was won
  --autoplay-rounds N  with --autoplay, play the whole campaign N times, starting over with
                       the level-select screen's Reset between rounds
  --autoplay-shots DIR with --autoplay, save screenshots of each level's first kill and
                       success panel, and of the end, into DIR (windowed runs)
  --help, --version
)";
}

Options parseOptions(const std::vector<std::string>& args, int levelCount) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2))
                throw OptionsError(a + ": expected a value");
            // An empty path would otherwise read as "the default": --prefs "" wrote the real store.
            if (args[i + 1].empty()) throw OptionsError(a + ": expected a value, got an empty one");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--frames") {
            long n = parseNumber<long>(a, value(), "a whole number of frames");
            if (n < 0) throw OptionsError(a + ": expected a number of frames of 0 or more");
            o.frames = n;
        } else if (a == "--dt") o.dt = parseSeconds(a, value());
        else if (a == "--prefs") o.prefsPath = value();
        else if (a == "--settings") o.settingsPath = value();
        else if (a == "--content") o.contentDir = value();
        else if (a == "--scene") o.sceneName = value();
        else if (a == "--scene-index") {
            int n = parseNumber<int>(a, value(), "a build index");
            if (n < 0) throw OptionsError(a + ": expected a build index of 0 or more");
            o.sceneIndex = n;
        } else if (a == "--level") {
            const std::string expected = "a level from 1 to " + std::to_string(levelCount);
            int n = parseNumber<int>(a, value(), expected.c_str());
            if (n < 1 || n > levelCount)
                throw OptionsError(a + ": expected " + expected + ", got " + std::to_string(n));
            o.level = n;
        } else if (a == "--input") o.inputScript = value();
        else if (a == "--dump-state") o.dumpState = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--autoplay-shots") o.autoplayShots = value();
        else if (a == "--autoplay-rounds") {
            int n = parseNumber<int>(a, value(), "a whole number of rounds");
            if (n < 1) throw OptionsError(a + ": expected 1 round or more");
            o.autoplayRounds = n;
        }
        else if (a == "--seed") o.seed = parseNumber<uint32_t>(a, value(), "a whole number from 0 to 4294967295");
        else throw OptionsError("unknown option " + a + " (see --help)");
    }
    int starts = !o.sceneName.empty() + o.sceneIndex.has_value() + o.level.has_value();
    if (starts > 1) throw OptionsError("--scene, --scene-index and --level: give at most one");
    // Found only at exit, this would fail a run that may already have saved progress.
    if (o.headless && !o.screenshot.empty())
        throw OptionsError("--screenshot: headless runs render nothing; drop --headless or --screenshot");
    if (o.autoplay && !o.inputScript.empty())
        throw OptionsError("--autoplay and --input both drive the controls; give one");
    if (o.autoplayRounds != 1 && (!o.autoplay || o.level))
        throw OptionsError("--autoplay-rounds: needs --autoplay and the whole campaign (no --level)");
    if (!o.autoplayShots.empty() && (!o.autoplay || o.headless))
        throw OptionsError("--autoplay-shots: needs --autoplay and a window (no --headless)");
    return o;
}

std::string contentOption(const std::vector<std::string>& args) {
    std::string folder;
    // The last one counts, as in parseOptions.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--content") folder = args[i + 1];
    return folder;
}

void checkOutputFiles(const Options& o) {
    namespace fs = std::filesystem;
    auto refuseUnwritable = [](const char* option, const std::string& path) {
        std::error_code ec;
        if (path.empty() || path == "-") return;
        if (fs::is_directory(path, ec))
            throw OptionsError(std::string(option) + ": " + path + " is a folder, expected a file");
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec))
            throw OptionsError(std::string(option) + ": " + path + ": no folder " + parent.string());
    };
    refuseUnwritable("--dump-state", o.dumpState);
    refuseUnwritable("--screenshot", o.screenshot);
    std::error_code ec;
    if (!o.autoplayShots.empty() && !fs::is_directory(o.autoplayShots, ec))
        throw OptionsError("--autoplay-shots: " + o.autoplayShots + ": no such folder");
}

}  // namespace platform::app
