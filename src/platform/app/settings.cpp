#include "platform/app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include "platform/services/log.h"
#include "platform/services/user_folders.h"

namespace fs = std::filesystem;

namespace platform::app {
namespace {

using S = Settings;
using Target = std::variant<int*, bool*, double*, std::string*, Settings::Bindings*>;

struct Range {
    double min;
    double max;
};

struct Descriptor {
    std::string_view key;  // "table.key" as written in the file
    Target (*target)(Settings&);
    std::string_view comment;
    std::optional<Range> range;
};

template <auto group, auto member>
Target memberOf(Settings& settings) {
    return &(settings.*group.*member);
}

template <auto group, auto member>
constexpr Descriptor setting(std::string_view key, std::string_view comment,
                             std::optional<Range> range = std::nullopt) {
    return {key, &memberOf<group, member>, comment, range};
}

constexpr Range kFraction{0.0, 1.0};
constexpr Range kWindowSide{1, 16384};

// Adding a setting: a member with its default in Settings, and one line here.
// clang-format off
constexpr Descriptor kSettings[] = {
    setting<&S::window, &S::Window::width>("window.width", "window width in pixels", kWindowSide),
    setting<&S::window, &S::Window::height>("window.height", "window height in pixels", kWindowSide),
    setting<&S::window, &S::Window::fullscreen>("window.fullscreen", "start in fullscreen"),
    setting<&S::window, &S::Window::vsync>("window.vsync", "wait for the display's refresh"),
    setting<&S::audio, &S::Audio::masterVolume>("audio.master_volume", "volume of all sound", kFraction),
    setting<&S::input, &S::Input::lookSensitivity>("input.look_sensitivity", "degrees turned per mouse pixel", Range{0.001, 10}),
    setting<&S::input, &S::Input::invertLook>("input.invert_look", "mouse and stick up look down"),
    setting<&S::input, &S::Input::gamepadDeadZone>("input.gamepad_dead_zone", "stick travel ignored around the centre", Range{0, 0.9}),
    setting<&S::input, &S::Input::touchControls>("input.touch_controls", "show the on-screen controls"),
    setting<&S::input, &S::Input::bindings>("input.bindings", "key or mouse button name -> control path; listed names replace the defaults one by one"),
    setting<&S::store, &S::Store::host>("store.host", "host of the store pages"),
    setting<&S::store, &S::Store::gamePackage>("store.game_package", "this game's store package"),
    setting<&S::store, &S::Store::sisterPackage>("store.sister_package", "store package of the sister game"),
    setting<&S::connectivity, &S::Connectivity::probeAddress>("connectivity.probe_address", "address probed to tell whether the device is online"),
    setting<&S::connectivity, &S::Connectivity::allowCarrierData>("connectivity.allow_carrier_data", "count a mobile data connection as online"),
    setting<&S::gameServices, &S::GameServices::signIn>("game_services.sign_in", "sign in to the game-services client at start"),
    setting<&S::gameServices, &S::GameServices::leaderboardVelmorLeaders>("game_services.leaderboard_velmor_leaders", "leaderboard id: leaders"),
    setting<&S::gameServices, &S::GameServices::leaderboardVelmor>("game_services.leaderboard_velmor", "leaderboard id: main"),
    setting<&S::gameServices, &S::GameServices::achievementFirstTerroristEliminated>("game_services.achievement_first_terrorist_eliminated", "achievement id: first terrorist eliminated"),
    setting<&S::gameServices, &S::GameServices::achievement25TerroristsEliminated>("game_services.achievement_25_terrorists_eliminated", "achievement id: 25 terrorists eliminated"),
    setting<&S::gameServices, &S::GameServices::achievement50TerroristsEliminated>("game_services.achievement_50_terrorists_eliminated", "achievement id: 50 terrorists eliminated"),
    setting<&S::gameServices, &S::GameServices::achievement75TerroristsEliminated>("game_services.achievement_75_terrorists_eliminated", "achievement id: 75 terrorists eliminated"),
    setting<&S::gameServices, &S::GameServices::achievement100TerroristsEliminated>("game_services.achievement_100_terrorists_eliminated", "achievement id: 100 terrorists eliminated"),
    setting<&S::gameServices, &S::GameServices::achievementSereKanSaved>("game_services.achievement_sere_kan_saved", "achievement id: Sere Kan saved"),
    setting<&S::gameServices, &S::GameServices::achievementIngalSaved>("game_services.achievement_ingal_saved", "achievement id: Ingal saved"),
    setting<&S::gameServices, &S::GameServices::achievementKobanSaved>("game_services.achievement_koban_saved", "achievement id: Koban saved"),
    setting<&S::gameServices, &S::GameServices::achievementEfrnSaved>("game_services.achievement_efrn_saved", "achievement id: Efrn saved"),
    setting<&S::gameServices, &S::GameServices::achievementHeseSaved>("game_services.achievement_hese_saved", "achievement id: Hese saved"),
    setting<&S::ads, &S::Ads::bannerUnit>("ads.banner_unit", "ad unit of the in-game banner"),
    setting<&S::ads, &S::Ads::menuBannerUnit>("ads.menu_banner_unit", "ad unit of the menu banner"),
    setting<&S::ads, &S::Ads::interstitialUnit>("ads.interstitial_unit", "ad unit of the interstitial"),
    setting<&S::ads, &S::Ads::loadDelay>("ads.load_delay", "seconds an ad takes to load", Range{0, 60}),
    setting<&S::ads, &S::Ads::failLoads>("ads.fail_loads", "make every ad load fail (to test the fallbacks)"),
};
// clang-format on

const Descriptor* findSetting(std::string_view key) {
    for (const Descriptor& descriptor : kSettings) {
        if (descriptor.key == key) return &descriptor;
    }
    return nullptr;
}

bool isSettingsTable(std::string_view name) {
    return std::any_of(std::begin(kSettings), std::end(kSettings), [&](const Descriptor& d) {
        return d.key.size() > name.size() && d.key.substr(0, name.size()) == name &&
               d.key[name.size()] == '.';
    });
}

[[noreturn]] void fail(const std::string& file, const toml::source_region& where,
                       std::string_view what) {
    std::string line = file + ":" + std::to_string(where.begin.line) + ":" +
                       std::to_string(where.begin.column) + ": " + std::string(what);
    std::replace(line.begin(), line.end(), '\n', ' ');
    throw SettingsError(line);
}

std::string_view typeName(toml::node_type type) {
    switch (type) {
        case toml::node_type::table:
            return "a table";
        case toml::node_type::array:
            return "an array";
        case toml::node_type::string:
            return "a string";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a floating-point number";
        case toml::node_type::boolean:
            return "a boolean";
        case toml::node_type::date:
            return "a date";
        case toml::node_type::time:
            return "a time";
        case toml::node_type::date_time:
            return "a date-time";
        case toml::node_type::none:
            break;
    }
    return "nothing";
}

[[noreturn]] void failType(const std::string& file, std::string_view key, const toml::node& node,
                           std::string_view expected) {
    fail(file, node.source(),
         std::string(key) + ": expected " + std::string(expected) + ", found " +
             std::string(typeName(node.type())));
}

std::string shortest(double number) {
    char text[32];
    const auto end = std::to_chars(std::begin(text), std::end(text), number).ptr;
    return std::string(text, end);
}

std::string shortest(int64_t number) {
    return std::to_string(number);
}

template <typename Number>
Number checkRange(const std::string& file, const Descriptor& setting, const toml::node& node,
                  Number value, Range range) {
    // Written so that NaN fails too.
    if (!(value >= range.min && value <= range.max)) {
        fail(file, node.source(),
             std::string(setting.key) + ": " + shortest(value) + " is out of range, expected " +
                 shortest(Number(range.min)) + ".." + shortest(Number(range.max)));
    }
    return value;
}

int readInteger(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const auto* integer = node.as_integer();
    if (!integer) failType(file, setting.key, node, "an integer");
    const Range range = setting.range.value_or(Range{INT_MIN, INT_MAX});
    return static_cast<int>(checkRange<int64_t>(file, setting, node, integer->get(), range));
}

double readReal(const std::string& file, const Descriptor& setting, const toml::node& node) {
    std::optional<double> value;
    if (const auto* real = node.as_floating_point()) value = real->get();
    if (const auto* integer = node.as_integer()) value = static_cast<double>(integer->get());
    if (!value) failType(file, setting.key, node, "a number");
    if (!setting.range) return *value;
    return checkRange<double>(file, setting, node, *value, *setting.range);
}

bool readBoolean(const std::string& file, const Descriptor& setting, const toml::node& node) {
    const auto* boolean = node.as_boolean();
    if (!boolean) failType(file, setting.key, node, "a boolean");
    return boolean->get();
}

std::string readString(const std::string& file, std::string_view key, const toml::node& node) {
    const auto* text = node.as_string();
    if (!text) failType(file, key, node, "a string");
    return text->get();
}

void mergeBindings(const std::string& file, const Descriptor& setting, const toml::node& node,
                   Settings::Bindings& bindings) {
    const toml::table* table = node.as_table();
    if (!table) failType(file, setting.key, node, "a table");
    for (auto&& [name, value] : *table) {
        const std::string key = std::string(setting.key) + "." + std::string(name.str());
        std::string control = readString(file, key, value);
        auto same = [&](const auto& binding) { return binding.first == name.str(); };
        auto existing = std::find_if(bindings.begin(), bindings.end(), same);
        if (existing != bindings.end()) {
            existing->second = std::move(control);
        } else {
            bindings.emplace_back(std::string(name.str()), std::move(control));
        }
    }
}

void apply(const std::string& file, const Descriptor& setting, const toml::node& node,
           Settings& settings) {
    const Target target = setting.target(settings);
    if (auto* number = std::get_if<int*>(&target)) **number = readInteger(file, setting, node);
    if (auto* real = std::get_if<double*>(&target)) **real = readReal(file, setting, node);
    if (auto* flag = std::get_if<bool*>(&target)) **flag = readBoolean(file, setting, node);
    if (auto* text = std::get_if<std::string*>(&target))
        **text = readString(file, setting.key, node);
    if (auto* bindings = std::get_if<Settings::Bindings*>(&target)) {
        mergeBindings(file, setting, node, **bindings);
    }
}

void applyTable(const std::string& file, const toml::key& name, const toml::node& node,
                Settings& settings) {
    if (!isSettingsTable(name.str())) {
        fail(file, name.source(), "unknown settings table " + std::string(name.str()));
    }
    const toml::table* table = node.as_table();
    if (!table) failType(file, name.str(), node, "a table");
    for (auto&& [itemName, item] : *table) {
        const std::string key = std::string(name.str()) + "." + std::string(itemName.str());
        const Descriptor* setting = findSetting(key);
        if (!setting) fail(file, itemName.source(), "unknown setting " + key);
        apply(file, *setting, item, settings);
    }
}

// The file's text, or nothing when an implicit file is absent.
std::optional<std::string> readSettingsFile(const std::string& path, bool explicitPath) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        if (explicitPath) throw SettingsError(path + ": no such settings file");
        log::debug("no settings file at " + path + "; using the defaults");
        return std::nullopt;
    }
    if (fs::is_directory(status)) throw SettingsError(path + ": is a folder, not a settings file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError(path + ": cannot read the settings file: " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

toml::table parseSettings(const std::string& path, const std::string& text) {
    try {
        return toml::parse(text, path);
    } catch (const toml::parse_error& error) {
        fail(path, error.source(), error.description());
    }
}

std::string tomlString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

bool isBareKey(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// TOML wants a fraction or exponent to read a number back as a float.
std::string realText(double value) {
    std::string text = shortest(value);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

std::string bindingsText(const Settings::Bindings& bindings) {
    std::string text = "{";
    for (const auto& [name, control] : bindings) {
        text += text.size() > 1 ? ", " : " ";
        text += (isBareKey(name) ? name : tomlString(name)) + " = " + tomlString(control);
    }
    return text + " }";
}

std::string defaultText(const Target& target) {
    if (auto* number = std::get_if<int*>(&target)) return std::to_string(**number);
    if (auto* real = std::get_if<double*>(&target)) return realText(**real);
    if (auto* flag = std::get_if<bool*>(&target)) return **flag ? "true" : "false";
    if (auto* text = std::get_if<std::string*>(&target)) return tomlString(**text);
    return bindingsText(*std::get<Settings::Bindings*>(target));
}

std::string rangeText(const Descriptor& setting, const Target& target) {
    if (!setting.range) return "";
    if (std::holds_alternative<int*>(target)) {
        return " (" + shortest(int64_t(setting.range->min)) + ".." +
               shortest(int64_t(setting.range->max)) + ")";
    }
    return " (" + shortest(setting.range->min) + ".." + shortest(setting.range->max) + ")";
}

}  // namespace

Settings loadSettings(const std::string& path, bool explicitPath) {
    Settings settings;
    const std::optional<std::string> text = readSettingsFile(path, explicitPath);
    if (!text) return settings;
    const toml::table document = parseSettings(path, *text);
    for (auto&& [name, node] : document) applyTable(path, name, node, settings);
    return settings;
}

std::string defaultSettingsPath() {
    return services::userConfigFolder() + "/velmor/settings.toml";
}

std::string describeSettings() {
    Settings defaults;
    std::string text;
    for (const Descriptor& setting : kSettings) {
        const Target target = setting.target(defaults);
        text += std::string(setting.key) + " = " + defaultText(target) + "  # " +
                std::string(setting.comment) + rangeText(setting, target) + "\n";
    }
    return text;
}

}  // namespace platform::app
