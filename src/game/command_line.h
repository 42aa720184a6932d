#pragma once
// The game's part of the `velmor` command line: `--level N` starts level N as its level-select
// button would, locked or not; `--autoplay` hands the controls to the game's own player, for the
// whole campaign (`--autoplay-rounds` times) or the level given, with screenshots into the
// folder `--autoplay-shots` names and the level's state every second into the file
// `--autoplay-trace` names; `--view` holds the level still at one point of view (a developer's
// screenshots, game/player/fixed_view.h). The program reads them with its own options.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/player/fixed_view.h"
#include "platform/core/autoplay.h"
#include "platform/core/option_table.h"

namespace platform::scene {
class SceneManager;
}

namespace game {

struct CommandLine {
    std::optional<int> level;       // --level N (1 to the level count)
    bool autoplay = false;          // --autoplay
    int autoplayRounds = 1;         // --autoplay-rounds N
    std::string autoplayShots;      // --autoplay-shots DIR
    std::string autoplayTrace;      // --autoplay-trace FILE
    std::optional<ViewPoint> view;  // --view X,Y,Z,YAW[,PITCH]
    bool noHud = false;             // --no-hud
};

// Adds the game's options, their help and their checks; they write into `line`, which must
// outlive the reading. `levelCount` is the highest level --level accepts.
void addCommandLineOptions(platform::core::OptionTable& table, CommandLine& line, int levelCount);

// Starts the level --level gave (its city at once, game/base/level_start.h); false when none
// was given. Throws platform::scene::LoadError.
bool startFromCommandLine(const CommandLine& line, platform::scene::SceneManager& scenes);

// The player --autoplay asked for, three tries a level, reported on standard output; nullptr
// without it. Throws platform::scene::LoadError when the routes file is bad.
std::unique_ptr<platform::core::Autoplay> autoplayFromCommandLine(const CommandLine& line,
                                                                  const std::string& contentDir,
                                                                  uint32_t seed);

// The still view --view asked for; nullptr without it.
std::unique_ptr<platform::core::Module> fixedViewFromCommandLine(const CommandLine& line);

}  // namespace game
