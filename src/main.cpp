// velmor: the game's program. See README.md for its options.

#include <string>
#include <vector>

#include "game/autoplay/autoplay_campaign.h"
#include "game/base/game_settings.h"
#include "game/base/level_table.h"
#include "game/command_line_level.h"
#include "game/game_components.h"
#include "game/services/services_catalogue.h"
#include "platform/app/program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    platform::app::GameHooks hooks;
    hooks.levelCount = game::levelCountOf;
    hooks.defaultBindings = game::defaultBindings();
    hooks.addSettings = [](platform::core::SettingsTable& table) {
        game::addGameSettings(table, game::gameSettings());
    };
    hooks.registerComponents = game::registerComponents;
    hooks.startLevel = game::startLevelFromCommandLine;
    hooks.servicesCatalogue = game::readServicesCatalogue;
    hooks.autoplay = game::makeAutoplay;
    return platform::app::runProgram(args, argv[0], hooks);
}
