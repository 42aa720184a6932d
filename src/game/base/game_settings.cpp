#include "game/base/game_settings.h"

namespace game {

GameSettings& gameSettings() {
    static GameSettings settings;
    return settings;
}

void addGameSettings(platform::core::SettingsTable& table, GameSettings& settings) {
    table.add("store.host", settings.store.host, "host of the store pages");
    table.add("store.game_package", settings.store.gamePackage, "this game's store package");
    table.add("store.sister_package", settings.store.sisterPackage,
              "store package of the sister game");
}

platform::core::Bindings defaultBindings() {
    return {{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"}, {"R", "HUD/Reload"},
            {"C", "HUD/Crouch"},        {"Space", "HUD/Jump"},      {"Escape", "HUD/Pause"}};
}

}  // namespace game
