// libFuzzer target: saving a settings file in place. A text that reads as settings gets one value
// changed and is saved over itself; read back, it must give the new value and every other value
// as before. A save may refuse with a SettingsError, and then the file must be as it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_file.h"
#include "game/base/game_settings.h"
#include "platform/app/settings.h"
#include "platform/app/settings_file.h"
#include "platform/core/settings.h"

namespace {

// Every key the program knows, over the defaults, as the program builds them.
struct AllSettings {
    platform::core::EngineSettings engine;
    game::GameSettings game;
    platform::core::SettingsTable table;
    AllSettings() {
        engine.input.bindings = game::defaultBindings();
        platform::core::addEngineSettings(table, engine);
        game::addGameSettings(table, game);
    }
    // The reader takes a table's new names in its own order (by name): bindings compare as a set.
    bool operator==(const AllSettings& other) const {
        auto sorted = [](platform::core::EngineSettings e) {
            std::sort(e.input.bindings.begin(), e.input.bindings.end());
            return e;
        };
        return sorted(engine) == sorted(other.engine) && game == other.game;
    }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One change a player makes on the settings screen, picked by the input's length.
void change(AllSettings& s, size_t pick) {
    switch (pick % 4) {
        case 0:
            s.engine.input.lookSensitivity = s.engine.input.lookSensitivity == 0.5 ? 0.25 : 0.5;
            break;
        case 1:
            s.engine.input.invertLook = !s.engine.input.invertLook;
            break;
        case 2:
            s.engine.render.fieldOfView = s.engine.render.fieldOfView == 75 ? 70 : 75;
            break;
        default:
            s.engine.input.bindings.emplace_back("F9", "HUD/Jump");
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputFile file(data, size, "settings.toml");
    AllSettings settings;
    platform::app::SettingsFile settingsFile(settings.table, file.path());
    try {
        settingsFile.read(true);
    } catch (const platform::app::SettingsError&) {
        return 0;
    }
    // A file that binds F9 already would make the change no change.
    for (const auto& [key, control] : settings.engine.input.bindings)
        if (key == "F9") return 0;
    change(settings, size);
    const std::string before = slurp(file.path());
    try {
        settingsFile.save();
    } catch (const platform::app::SettingsError&) {
        if (slurp(file.path()) != before) std::abort();
        return 0;
    }
    AllSettings reread;
    platform::app::readSettings(reread.table, file.path(), true);
    if (!(reread == settings)) std::abort();
    return 0;
}
