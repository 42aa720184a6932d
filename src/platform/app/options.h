#pragma once
// The options of the `velmor` program: its own, and those the game adds through its hooks.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/option_table.h"

namespace platform::app {

using core::OptionsError;

struct Options {
    bool headless = false;
    std::optional<long> frames;     // --frames N: run N frames, then exit 0
    std::optional<float> dt;        // --dt S: fixed frame duration (1/60 when headless)
    std::string prefsPath;          // --prefs FILE ("" = the default path)
    std::string settingsPath;       // --settings FILE ("" = the default path)
    std::string contentDir;         // --content DIR ("" = beside the program or the source)
    std::string sceneName;          // --scene NAME
    std::optional<int> sceneIndex;  // --scene-index I
    std::string inputScript;        // --input FILE
    std::string dumpState;          // --dump-state FILE ("-" = stdout)
    std::string screenshot;         // --screenshot FILE
    std::optional<uint32_t> seed;   // --seed N
    bool help = false, version = false;
};

// Adds options of the game's own to the table; what they write must outlive the reading.
using AddOptions = std::function<void(core::OptionTable&)>;

// Reads the program's options and the game's. Throws OptionsError for an unknown option, a
// missing, empty or malformed value, conflicting ones, or a --dump-state or --screenshot that
// names a folder or a file in a folder that does not exist (checked before the run, as those
// files are written only at its end).
Options parseOptions(const std::vector<std::string>& args, const AddOptions& addGameOptions = {});
std::string usage(const AddOptions& addGameOptions = {});
// The folder --content names ("" when none), read ahead of parseOptions: the game's options
// may depend on that folder. No other option's value can be "--content", as values never start
// with "--".
std::string contentOption(const std::vector<std::string>& args);

}  // namespace platform::app
