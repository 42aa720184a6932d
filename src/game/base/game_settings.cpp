#include "game/base/game_settings.h"

#include "platform/services/network.h"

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
    table.add(
        "network.ping_address", settings.network.pingAddress,
        "IPv4 address the connectivity check pings",
        [](std::string_view text) { return platform::services::parseIpv4(text).has_value(); },
        "a dotted-decimal IPv4 address");
}

platform::core::Bindings defaultBindings() {
    return {{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"}, {"R", "HUD/Reload"},
            {"C", "HUD/Crouch"},        {"Space", "HUD/Jump"},      {"Escape", "HUD/Pause"}};
}

}  // namespace game
