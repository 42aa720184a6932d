/*
 * Holds the one shared GameSettings object and ties its fields to the dotted names of the settings
 * file. addGameSettings registers the fields with a table and takes the game-services names from
 * gpgsIdentifiers, so that list is kept in one place. The entries refer to the fields themselves,
 * so the settings object has to outlive the table's use of it.
 */
#include "game/base/game_settings.h"

#include "platform/services/network.h"

#include <utility>

namespace game {

GameSettings& gameSettings() {
    // Built on the first call and shared by later ones, so a reference a caller keeps also sees
    // later changes.
    static GameSettings settings;
    return settings;
}

// The pointers lead into `g`, which must outlive the list; writing through one changes the setting
// itself.
std::vector<std::pair<std::string_view, std::string*>> gpgsIdentifiers(GameSettings::Gpgs& g) {
    return {
        {"leaderboard_velmor_leaders", &g.leaderboard_velmor_leaders},
        {"leaderboard_velmor", &g.leaderboard_velmor},
        {"achievement_first_terrorist_eliminated", &g.achievement_first_terrorist_eliminated},
        {"achievement_25_terrorists_eliminated", &g.achievement_25_terrorists_eliminated},
        {"achievement_50_terrorists_eliminated", &g.achievement_50_terrorists_eliminated},
        {"achievement_75_terrorists_eliminated", &g.achievement_75_terrorists_eliminated},
        {"achievement_100_terrorists_eliminated", &g.achievement_100_terrorists_eliminated},
        {"achievement_sere_kan_saved", &g.achievement_sere_kan_saved},
        {"achievement_ingal_saved", &g.achievement_ingal_saved},
        {"achievement_koban_saved", &g.achievement_koban_saved},
        {"achievement_efrn_saved", &g.achievement_efrn_saved},
        {"achievement_hese_saved", &g.achievement_hese_saved},
    };
}

void addGameSettings(platform::core::SettingsTable& table, GameSettings& settings) {
    table.add("store.host", settings.store.host, "host of the store pages");
    table.add("store.game_package", settings.store.gamePackage, "this game's store package");
    table.add("store.sister_package", settings.store.sisterPackage,
              "store package of the sister game");
    // The one entry with a check: it accepts text only if parseIpv4 yields a value, so a host name
    // does not pass.
    table.add(
        "network.ping_address", settings.network.pingAddress,
        "IPv4 address the connectivity check pings",
        [](std::string_view text) { return platform::services::parseIpv4(text).has_value(); },
        "a dotted-decimal IPv4 address");
    for (auto [name, value] : gpgsIdentifiers(settings.gpgs))
        table.add("gpgs." + std::string(name), *value, "game-services identifier");
    table.add("ads.banner_unit", settings.ads.bannerUnit, "ad unit of the level-select banner");
    table.add("ads.menu_banner_unit", settings.ads.menuBannerUnit,
              "second banner unit, carried by the interstitial's plug-in");
    table.add("ads.interstitial_unit", settings.ads.interstitialUnit, "ad unit of the full-screen advert");
}

// Each pair is the key first and the control's path second, the order in which KeyBinding searches
// and edits them.
platform::core::Bindings defaultBindings() {
    return {{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"}, {"R", "HUD/Reload"},
            {"C", "HUD/Crouch"},        {"Space", "HUD/Jump"},      {"Escape", "HUD/Pause"}};
}

}  // namespace game
