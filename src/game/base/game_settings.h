#pragma once
// The game's own part of the settings file: the [store] and [network] tables, the key bindings of the HUD
// controls, and the number of levels. The program adds them to the engine's at start-up.

#include <string>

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
    Store store;
    Network network;
    bool operator==(const GameSettings&) const = default;
};

// Four cities of five levels each.
constexpr int kLevelCount = 20;

// The values in force: the defaults until the program reads the settings file into them.
GameSettings& gameSettings();

// The game's keys, pointing into `settings`.
void addGameSettings(platform::core::SettingsTable& table, GameSettings& settings);

// Mouse buttons and keys that press the HUD's controls.
platform::core::Bindings defaultBindings();

}  // namespace game
