#pragma once
// The `velmor` program: options, settings, store, engine, the first scene, the frame loop, and
// the state dump and screenshot at exit. The game supplies, through its hooks, its own settings
// and key bindings, its level count, its component registration and the way a level is started
// from the command line.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/autoplay.h"
#include "platform/core/settings.h"
#include "platform/services/local_game_services.h"

namespace platform::scene {
class SceneManager;
}

namespace platform::app {

struct GameHooks {
    // The highest level `--level N` accepts, as the content folder gives it; throws
    // core::DataError for bad content. Asked once, at start.
    std::function<int(const std::string& contentDir)> levelCount;
    // Keys and buttons bound to the game's controls until the settings file rebinds them.
    core::Bindings defaultBindings;
    // Adds the game's own keys to the settings table; the values they point at must outlive the
    // program's run, as the file is read into them.
    std::function<void(core::SettingsTable&)> addSettings;
    // Registers the game's component types (the program has registered the engine's already).
    std::function<void()> registerComponents;
    // Starts level N as its level-select button would; throws scene::LoadError.
    std::function<void(scene::SceneManager&, int level)> startLevel;
    // What the local game-services client's screens call the game's leaderboards and
    // achievements (read once settings and content are known).
    std::function<services::ServicesCatalogue(const std::string& contentDir)> servicesCatalogue;
    // `--autoplay`: the game's own player; throws scene::LoadError when its data is bad.
    std::function<std::unique_ptr<Autoplay>(const AutoplayRequest&, const std::string& contentDir)> autoplay;
};

// Runs the program; returns the exit status (0, or 2 for bad options, settings or content).
int runProgram(const std::vector<std::string>& args, const std::string& programPath,
               const GameHooks& hooks);

}  // namespace platform::app
