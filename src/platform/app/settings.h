#pragma once
// The player's settings file (TOML). Every setting has a default here; a file only overrides.
// The keys, their types, ranges and one-line descriptions live in one table in settings.cpp,
// which loadSettings and describeSettings both read.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::app {

// Thrown by loadSettings with one line: "<file>:<line>:<column>: <what was expected>".
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Settings {
    // Key or mouse button name -> control path, in the order they were first defined.
    using Bindings = std::vector<std::pair<std::string, std::string>>;

    struct Window {
        int width = 1280;  // pixels
        int height = 720;  // pixels
        bool fullscreen = false;
        bool vsync = true;
        bool operator==(const Window&) const = default;
    };
    struct Audio {
        double masterVolume = 1.0;  // 0..1
        bool operator==(const Audio&) const = default;
    };
    struct Input {
        double lookSensitivity = 0.15;  // degrees per mouse pixel
        bool invertLook = false;
        double gamepadDeadZone = 0.2;  // fraction of the stick's travel
        bool touchControls = true;
        Bindings bindings = {{"mouse_left", "HUD/Fire"}, {"mouse_right", "HUD/Zoom"},
                             {"R", "HUD/Reload"},        {"C", "HUD/Crouch"},
                             {"Space", "HUD/Jump"},      {"Escape", "HUD/Pause"}};
        bool operator==(const Input&) const = default;
    };
    struct Store {
        std::string host = "play.google.com";
        std::string gamePackage = "com.velmor.game";
        std::string sisterPackage = "com.velmor.orvanel";
        bool operator==(const Store&) const = default;
    };
    struct Connectivity {
        std::string probeAddress = "127.0.0.1";
        bool allowCarrierData = false;
        bool operator==(const Connectivity&) const = default;
    };
    struct GameServices {
        bool signIn = true;
        std::string leaderboardVelmorLeaders = "CgkI_velmor_lb_leaders";
        std::string leaderboardVelmor = "CgkI_velmor_lb_main";
        std::string achievementFirstTerroristEliminated = "CgkI_velmor_ach_first";
        std::string achievement25TerroristsEliminated = "CgkI_velmor_ach_25";
        std::string achievement50TerroristsEliminated = "CgkI_velmor_ach_50";
        std::string achievement75TerroristsEliminated = "CgkI_velmor_ach_75";
        std::string achievement100TerroristsEliminated = "CgkI_velmor_ach_100";
        std::string achievementSereKanSaved = "CgkI_velmor_ach_sere_kan";
        std::string achievementIngalSaved = "CgkI_velmor_ach_ingal";
        std::string achievementKobanSaved = "CgkI_velmor_ach_koban";
        std::string achievementEfrnSaved = "CgkI_velmor_ach_efrn";
        std::string achievementHeseSaved = "CgkI_velmor_ach_hese";
        bool operator==(const GameServices&) const = default;
    };
    struct Ads {
        std::string bannerUnit = "ca-app-pub-0000000000000000/1000000001";
        std::string menuBannerUnit = "ca-app-pub-0000000000000000/1000000002";
        std::string interstitialUnit = "ca-app-pub-0000000000000000/1000000003";
        double loadDelay = 0.5;  // seconds
        bool failLoads = false;
        bool operator==(const Ads&) const = default;
    };

    Window window;
    Audio audio;
    Input input;
    Store store;
    Connectivity connectivity;
    GameServices gameServices;
    Ads ads;
    bool operator==(const Settings&) const = default;
};

// Called once at start-up, before the window opens. A missing file means all defaults unless
// the player named it (explicitPath, e.g. --settings FILE), which is an error. Throws
// SettingsError for a file that cannot be read, bad syntax, an unknown key or table, a value
// of the wrong type or out of range.
Settings loadSettings(const std::string& path, bool explicitPath);

// $XDG_CONFIG_HOME/velmor/settings.toml, or $HOME/.config/velmor/settings.toml when
// XDG_CONFIG_HOME is unset or not absolute.
std::string defaultSettingsPath();

// One line per setting, "key = default  # comment", for --help and the README. The text is
// itself a valid settings file.
std::string describeSettings();

}  // namespace platform::app
