#pragma once
// The game's own part of the settings file: the [store], [network], [gpgs], [ads] and [hud] tables, the key bindings of
// the HUD controls, and the number of levels. The program adds them to the engine's at start-up.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/settings.h"

namespace game {

struct GameSettings {
    struct Store {
        std::string host = "play.google.com";
        std::string gamePackage = "com.velmor.game";
        std::string sisterPackage = "com.velmor.orvanel";
        bool operator==(const Store&) const = default;
    };
    struct Network {
        std::string pingAddress = "127.0.0.1";  // the connectivity probe's echo goes here
        bool operator==(const Network&) const = default;
    };
    // Game-services identifiers: one app prefix and a short code each.
    struct Gpgs {
        std::string leaderboard_velmor_leaders = "CgkI5vXq8LcZEAIQAQ";
        std::string leaderboard_velmor = "CgkI5vXq8LcZEAIQAg";
        std::string achievement_first_terrorist_eliminated = "CgkI5vXq8LcZEAIQAw";
        std::string achievement_25_terrorists_eliminated = "CgkI5vXq8LcZEAIQBA";
        std::string achievement_50_terrorists_eliminated = "CgkI5vXq8LcZEAIQBQ";
        std::string achievement_75_terrorists_eliminated = "CgkI5vXq8LcZEAIQBg";
        std::string achievement_100_terrorists_eliminated = "CgkI5vXq8LcZEAIQBw";
        std::string achievement_sere_kan_saved = "CgkI5vXq8LcZEAIQCA";
        std::string achievement_ingal_saved = "CgkI5vXq8LcZEAIQCQ";
        std::string achievement_koban_saved = "CgkI5vXq8LcZEAIQCg";
        std::string achievement_efrn_saved = "CgkI5vXq8LcZEAIQCw";
        std::string achievement_hese_saved = "CgkI5vXq8LcZEAIQDA";
        bool operator==(const Gpgs&) const = default;
    };
    // Ad unit identifiers: the publisher's number and the unit's.
    struct Ads {
        std::string bannerUnit = "ca-app-pub-7310582946103387/4419026583";        // Banner.AD_UNIT_ID
        std::string menuBannerUnit = "ca-app-pub-7310582946103387/8862091457";    // testGPGMenu.AD_UNIT_ID
        std::string interstitialUnit = "ca-app-pub-7310582946103387/1157304629";  // testGPGMenu.INTERSTITIAL_ID
        bool operator==(const Ads&) const = default;
    };
    // What the HUD adds to a fight, each one switched off here.
    struct Hud {
        bool hitMarkers = true;       // a mark at the crosshair for each hit; the counter pulses on a kill
        bool damageDirection = true;  // a red arc at the screen's edge toward whoever shot the player
        bool operator==(const Hud&) const = default;
    };
    Store store;
    Network network;
    Gpgs gpgs;
    Ads ads;
    Hud hud;
    bool operator==(const GameSettings&) const = default;
};

// The values in force: the defaults until the program reads the settings file into them.
GameSettings& gameSettings();

// Each game-services identifier by the name the settings file and the content give it.
std::vector<std::pair<std::string_view, std::string*>> gpgsIdentifiers(GameSettings::Gpgs& gpgs);

// The game's keys, pointing into `settings`.
void addGameSettings(platform::core::SettingsTable& table, GameSettings& settings);

// Mouse buttons and keys that press the HUD's controls.
platform::core::Bindings defaultBindings();

}  // namespace game
