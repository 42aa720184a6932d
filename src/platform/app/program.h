#pragma once
// The `velmor` program: options, settings, store, engine, the first scene, the frame loop, and
// the state dump and screenshot at exit. The game supplies, through its hooks, its own settings,
// options and key bindings, its component registration, the first scene its options may choose
// and the player of its own its options may ask for.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/options.h"
#include "platform/core/autoplay.h"
#include "platform/core/settings.h"
#include "platform/services/local_game_services.h"

namespace platform::scene {
class SceneManager;
}

namespace platform::app {

struct GameHooks {
    // Keys and buttons bound to the game's controls until the settings file rebinds them.
    core::Bindings defaultBindings;
    // Adds the game's own keys to the settings table; the values they point at must outlive the
    // program's run, as the file is read into them.
    std::function<void(core::SettingsTable&)> addSettings;
    // Adds the game's own options, with their help and checks, after the program's; the values
    // they write must outlive the program's run. `contentDir` is the content folder the run will
    // read; throws core::DataError when what the options need from it is bad.
    std::function<void(core::OptionTable&, const std::string& contentDir)> addOptions;
    // Registers the game's component types (the program has registered the engine's already).
    std::function<void()> registerComponents;
    // Starts the first scene when the game's options chose one, and says whether they did (else
    // --scene, --scene-index or the intro starts the run); throws scene::LoadError.
    std::function<bool(scene::SceneManager&)> startScene;
    // What the local game-services client's screens call the game's leaderboards and
    // achievements (read once settings and content are known).
    std::function<services::ServicesCatalogue(const std::string& contentDir)> servicesCatalogue;
    // The game's own player when its options asked for one, else nullptr; `seed` is --seed's (1
    // without it). Throws scene::LoadError when the player's data is bad.
    std::function<std::unique_ptr<core::Autoplay>(const std::string& contentDir, uint32_t seed)> autoplay;
    // A module of the game's own when its options asked for one (a developer's still view),
    // else nullptr.
    std::function<std::unique_ptr<core::Module>()> optionModule;
};

// Runs the program; returns the exit status (0, or 2 for bad options, settings or content).
int runProgram(const std::vector<std::string>& args, const std::string& programPath,
               const GameHooks& hooks);

}  // namespace platform::app
