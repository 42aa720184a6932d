// velmor: the game's program. See README.md for its options.

#include <string>
#include <vector>

#include "game/base/game_settings.h"
#include "game/base/level_table.h"
#include "game/command_line.h"
#include "game/game_components.h"
#include "game/services/services_catalogue.h"
#include "platform/app/program.h"

// Fills a table of hooks that tie the game to the platform's program runner, then hands control to
// runProgram and returns its result as the exit code. The hooks share one CommandLine: addOptions
// passes it to the option table, and startScene, autoplay and optionModule read it later. They
// capture it by reference, so it has to stay alive in this scope until runProgram returns.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    game::CommandLine line;
    platform::app::GameHooks hooks;
    hooks.defaultBindings = game::defaultBindings();
    hooks.addSettings = [](platform::core::SettingsTable& table) {
        game::addGameSettings(table, game::gameSettings());
    };
    hooks.addOptions = [&line](platform::core::OptionTable& table, const std::string& contentDir) {
        game::addCommandLineOptions(table, line, game::levelCountOf(contentDir));
    };
    hooks.registerComponents = game::registerComponents;
    hooks.startScene = [&line](platform::scene::SceneManager& scenes) {
        return game::startFromCommandLine(line, scenes);
    };
    hooks.servicesCatalogue = game::readServicesCatalogue;
    hooks.autoplay = [&line](const std::string& contentDir, uint32_t seed) {
        return game::autoplayFromCommandLine(line, contentDir, seed);
    };
    hooks.optionModule = [&line] { return game::fixedViewFromCommandLine(line); };
    return platform::app::runProgram(args, argv[0], hooks);
}
