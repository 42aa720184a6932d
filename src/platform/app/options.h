#pragma once
// The options of the `velmor` program.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::app {

// One line naming the option and what was expected.
class OptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    bool headless = false;
    std::optional<long> frames;        // --frames N: run N frames, then exit 0
    std::optional<float> dt;           // --dt S: fixed frame duration (1/60 when headless)
    std::string prefsPath;             // --prefs FILE ("" = the default path)
    std::string settingsPath;          // --settings FILE ("" = the default path)
    std::string contentDir;            // --content DIR ("" = beside the program or the source)
    std::string sceneName;             // --scene NAME
    std::optional<int> sceneIndex;     // --scene-index I
    std::optional<int> level;          // --level N (1..the game's level count)
    std::string inputScript;           // --input FILE
    std::string dumpState;             // --dump-state FILE ("-" = stdout)
    std::string screenshot;            // --screenshot FILE
    std::optional<uint32_t> seed;      // --seed N
    bool autoplay = false;             // --autoplay: the game plays itself
    std::string autoplayShots;         // --autoplay-shots DIR
    int autoplayRounds = 1;            // --autoplay-rounds N
    bool help = false, version = false;
};

// Throws OptionsError for an unknown option, a missing, empty or malformed value, or conflicting
// ones.
// `levelCount` is the highest level --level accepts.
Options parseOptions(const std::vector<std::string>& args, int levelCount);
// The folder --content names ("" when none), read ahead of parseOptions: the level count lives
// in that folder. No other option's value can be "--content", as values never start with "--".
std::string contentOption(const std::vector<std::string>& args);
// Throws OptionsError when --dump-state or --screenshot names a folder or a file in a folder
// that does not exist: checked before the run, as the files are written only at its end.
void checkOutputFiles(const Options& options);
std::string usage(int levelCount);

}  // namespace platform::app
