/*
 * Ties each of the game's settings to a dotted key, a description and, for texts, a check in the
 * engine's settings table. The table writes into the GameSettings object it is given, so that
 * object must outlive it. The text checks for hosts, packages and identifiers share madeOf and
 * differ only in length and allowed characters; each is registered with a sentence telling the
 * user the accepted form.
 */
#include "game/base/game_settings.h"

#include <algorithm>
#include <utility>

#include "platform/services/network.h"

namespace game {

GameSettings& gameSettings() {
    // Built at the first call and shared by all callers; the language guards its construction
    // against threads, but not later reads and writes.
    static GameSettings settings;
    return settings;
}

std::vector<std::pair<std::string_view, std::string*>> gpgsIdentifiers(GameSettings::Gpgs& g) {
    // The pointers lead into `g` and are good only while it lives. A new identifier needs a row
    // here as well as its field, or addGameSettings gives it no key.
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

namespace {

// Far above any real value; the defaults are twenty to forty characters long.
constexpr size_t kLongestHost = 2048;
constexpr size_t kLongestIdentifier = 256;

bool madeOf(std::string_view text, size_t longest, bool (*allowed)(char)) {
    // all_of is true for an empty range, so the empty text has to be refused separately.
    return !text.empty() && text.size() <= longest &&
           std::all_of(text.begin(), text.end(), allowed);
}

bool isAsciiAlnum(char c) {
    // Plain ranges do not depend on the locale, and a negative char simply fails them;
    // std::isalnum must not be given one.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// It goes into the store links between "https://" and the page's path.
bool isHost(std::string_view text) {
    // A slash or a space is refused, so the value cannot bring a path of its own into the link;
    // the colon leaves room for a port.
    return madeOf(text, kLongestHost,
                  [](char c) { return isAsciiAlnum(c) || c == '.' || c == '-' || c == ':'; });
}

bool isPackage(std::string_view text) {
    // Unlike a host, a package may hold '_' but neither '-' nor ':'.
    return madeOf(text, kLongestIdentifier,
                  [](char c) { return isAsciiAlnum(c) || c == '.' || c == '_'; });
}

// Identifiers of the game services and the ad units: visible ASCII, no spaces.
bool isIdentifier(std::string_view text) {
    // Bytes of non-ASCII text fail on either kind of char: negative ones at the first test, large
    // ones at the second. The '/' inside an ad unit passes.
    return madeOf(text, kLongestIdentifier, [](char c) { return c > ' ' && c < 0x7f; });
}

// The limits in these sentences are typed by hand; change them together with kLongestHost and
// kLongestIdentifier.
const char* const kHostForm = "a host name (letters, digits, '.', '-' and ':', at most 2048)";
const char* const kPackageForm = "a package name (letters, digits, '.' and '_', at most 256)";
const char* const kIdentifierForm = "an identifier (1 to 256 visible ASCII characters, no spaces)";

}  // namespace

void addGameSettings(platform::core::SettingsTable& table, GameSettings& settings) {
    table.add("store.host", settings.store.host, "host of the store pages", isHost, kHostForm);
    table.add("store.game_package", settings.store.gamePackage, "this game's store package",
              isPackage, kPackageForm);
    table.add("store.sister_package", settings.store.sisterPackage,
              "store package of the sister game", isPackage, kPackageForm);
    // Only whether the text parses matters here, so a host name is refused; the setting itself
    // stays text.
    table.add(
        "network.ping_address", settings.network.pingAddress,
        "IPv4 address the connectivity check pings",
        [](std::string_view text) { return platform::services::parseIpv4(text).has_value(); },
        "a dotted-decimal IPv4 address");
    // The list is a temporary, but its pointers lead into `settings`, so they stay good after the
    // loop. One resulting key is "gpgs.leaderboard_velmor".
    for (auto [name, value] : gpgsIdentifiers(settings.gpgs))
        table.add("gpgs." + std::string(name), *value, "game-services identifier", isIdentifier,
                  kIdentifierForm);
    table.add("ads.banner_unit", settings.ads.bannerUnit, "ad unit of the level-select banner",
              isIdentifier, kIdentifierForm);
    table.add("ads.menu_banner_unit", settings.ads.menuBannerUnit,
              "second banner unit, carried by the interstitial's plug-in", isIdentifier,
              kIdentifierForm);
    table.add("ads.interstitial_unit", settings.ads.interstitialUnit,
              "ad unit of the full-screen advert", isIdentifier, kIdentifierForm);
    table.add("hud.hit_markers", settings.hud.hitMarkers,
              "a mark at the crosshair for each hit, and the kill counter's pulse");
    table.add("hud.damage_direction", settings.hud.damageDirection,
              "a red arc at the screen's edge toward whoever shot the player");
}

platform::core::Bindings defaultBindings() {
    return {{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"}, {"R", "HUD/Reload"},
            {"C", "HUD/Crouch"},        {"Space", "HUD/Jump"},       {"Escape", "HUD/Pause"}};
}

}  // namespace game
