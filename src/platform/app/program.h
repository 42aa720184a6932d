#pragma once
// The `velmor` program: options, settings, store, engine, the first scene, the frame loop, and
// the state dump and screenshot at exit. The game supplies its component registration and the
// way a level is started from the command line.

#include <functional>
#include <string>
#include <vector>

namespace platform::app {

class Engine;

struct GameHooks {
    std::function<void()> registerComponents;
    // Starts level N (1..20) as its level-select button would; throws scene::LoadError.
    std::function<void(Engine&, int level)> startLevel;
};

// Runs the program; returns the exit status (0, or 2 for bad options, settings or content).
int runProgram(const std::vector<std::string>& args, const std::string& programPath,
               const GameHooks& hooks);

}  // namespace platform::app
