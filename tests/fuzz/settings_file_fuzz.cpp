// libFuzzer target: the settings file with every key the program knows (the engine's and the
// game's). A SettingsError is the expected answer to a bad file.

#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "game/base/game_settings.h"
#include "platform/app/settings.h"
#include "platform/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::core::EngineSettings engine;
    engine.input.bindings = game::defaultBindings();
    game::GameSettings gameSettings;
    platform::core::SettingsTable table;
    platform::core::addEngineSettings(table, engine);
    game::addGameSettings(table, gameSettings);
    fuzz::InputFile file(data, size, "settings.toml");
    try {
        platform::app::readSettings(table, file.path(), true);
    } catch (const platform::app::SettingsError&) {
    }
    return 0;
}
