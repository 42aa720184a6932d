/*
 * Builds the table that ties each settings key to the variable holding its value, and tells the
 * running engine when those values change. The add() overloads store the variable's address, not a
 * copy, so the variables must outlive every use of the table; limits are kept beside it without
 * being applied here. addEngineSettings() registers the engine's own keys this way.
 * settingsChanged() then brings the live settings and the running services together and passes the
 * news to the modules.
 */
#include "platform/core/settings.h"

#include <algorithm>

#include "platform/core/current.h"
#include "platform/core/services.h"

namespace platform::core {

void SettingsTable::add(std::string key, int& value, std::string comment,
                        std::optional<Range> range) {
    // The braces fill Entry by position: key, address, comment, range, choices, accepts, expected,
    // tidy. The overloads differ in which of the last five they fill, so a change to the order of
    // Entry's fields has to be made in each of them.
    entries_.push_back({std::move(key), &value, std::move(comment), range, {}, {}, {}, {}});
}

void SettingsTable::add(std::string key, double& value, std::string comment,
                        std::optional<Range> range) {
    entries_.push_back({std::move(key), &value, std::move(comment), range, {}, {}, {}, {}});
}

void SettingsTable::add(std::string key, bool& value, std::string comment) {
    entries_.push_back({std::move(key), &value, std::move(comment), std::nullopt, {}, {}, {}, {}});
}

void SettingsTable::add(std::string key, std::string& value, std::string comment,
                        std::vector<std::string> choices) {
    entries_.push_back(
        {std::move(key), &value, std::move(comment), std::nullopt, std::move(choices), {}, {}, {}});
}

void SettingsTable::add(std::string key, std::string& value, std::string comment,
                        std::function<bool(std::string_view)> accepts, std::string expected) {
    entries_.push_back({std::move(key),
                        &value,
                        std::move(comment),
                        std::nullopt,
                        {},
                        std::move(accepts),
                        std::move(expected),
                        {}});
}

void SettingsTable::addTidied(std::string key, std::string& value, std::string comment,
                              std::function<std::string(std::string)> tidy) {
    // tidy is kept for later and not run here, so value stays as it is when the entry is added.
    entries_.push_back(
        {std::move(key), &value, std::move(comment), std::nullopt, {}, {}, {}, std::move(tidy)});
}

// Drops control characters, trims spaces at both ends, then cuts the name to kLongestPlayerName
// code points. A name with nothing else in it comes back empty.
std::string printablePlayerName(std::string name) {
    // Done before the trimming, since a leading tab would otherwise hide the spaces behind it. The
    // bytes of a multi-byte UTF-8 character are all 0x80 or above, so none of them is touched.
    std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    size_t codePoints = 0;
    for (size_t at = 0; at < name.size(); ++at) {
        // Continuation bytes (10xxxxxx) do not start a code point, so an "é" of two bytes counts
        // once.
        if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) continue;
        // True at the first byte of the code point just past the limit, so the cut does not split
        // a character. Spaces left at the new end go too: with a limit of 3, "ab cd" stops at "c"
        // and gives "ab".
        if (codePoints++ == kLongestPlayerName)
            return name.substr(0, name.find_last_not_of(' ', at - 1) + 1);
    }
    return name;
}

void SettingsTable::add(std::string key, Bindings& value, std::string comment) {
    entries_.push_back({std::move(key), &value, std::move(comment), std::nullopt, {}, {}, {}, {}});
}

// Keys are compared exactly, case included. add() does not look for duplicates; the first entry
// with the key is the one found.
const SettingsTable::Entry* SettingsTable::find(std::string_view key) const {
    for (const Entry& entry : entries_)
        if (entry.key == key) return &entry;
    return nullptr;
}

// True when some key lies below name: "window" matches "window.width", but "win" does not, since a
// dot must follow, and neither does the full key "window.width". The size test comes first so that
// the index of the dot stays inside the key.
bool SettingsTable::hasTable(std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.key.size() > name.size() && e.key.compare(0, name.size(), name) == 0 &&
               e.key[name.size()] == '.';
    });
}

void addEngineSettings(SettingsTable& table, EngineSettings& s) {
    constexpr SettingsTable::Range kFraction{0.0, 1.0};
    constexpr SettingsTable::Range kWindowSide{1, 16384};
    table.add("window.width", s.window.width, "window width in pixels", kWindowSide);
    table.add("window.height", s.window.height, "window height in pixels", kWindowSide);
    table.add("window.fullscreen", s.window.fullscreen, "start in fullscreen");
    table.add("window.vsync", s.window.vsync, "wait for the display's refresh");
    table.add("audio.master_volume", s.audio.masterVolume, "volume of all sound", kFraction);
    table.add("audio.effects_volume", s.audio.effectsVolume, "volume of the sound effects",
              kFraction);
    table.add("input.look_sensitivity", s.input.lookSensitivity, "degrees turned per mouse pixel",
              SettingsTable::Range{0.001, 10});
    table.add("input.invert_look", s.input.invertLook, "mouse and stick up look down");
    table.add("input.gamepad_dead_zone", s.input.gamepadDeadZone,
              "stick travel ignored around the centre", SettingsTable::Range{0, 0.9});
    table.add("input.touch_controls", s.input.touchControls, "show the on-screen controls");
    table.add("input.left_handed", s.input.leftHanded,
              "on-screen controls mirrored: move on the right, fire on the left");
    table.add("input.control_size", s.input.controlSize, "size of the on-screen controls",
              SettingsTable::Range{0.5, 2});
    table.add("input.control_opacity", s.input.controlOpacity, "opacity of the on-screen controls",
              SettingsTable::Range{0.1, 1});
    table.add(
        "input.bindings", s.input.bindings,
        "key or mouse button name -> control path; listed names replace the defaults one by one");
    table.add("render.quality", s.render.quality, "shadows, ambient occlusion and anti-aliasing",
              {"low", "medium", "high"});
    table.add("render.api", s.render.api, "OpenGL 3.3 or OpenGL ES 3.0 context", {"gl", "gles"});
    table.add("render.field_of_view", s.render.fieldOfView,
              "vertical field of view in degrees, before zooming", SettingsTable::Range{40, 100});
    // printablePlayerName() repairs a name instead of judging it, which is why this goes through
    // addTidied() and not through the overload whose function only answers yes or no.
    table.addTidied("services.player_name", s.services.playerName,
                    "name on the local leaderboard; empty: the desktop account's",
                    printablePlayerName);
    table.add("services.sign_in_fails", s.services.signInFails,
              "the local game services refuse sign-in (to try the offline path)");
    table.add("log.level", s.log.level, "lines below this level are left out of the log",
              {"debug", "info", "warning", "error"});
    table.add("services.ads_fail", s.services.adsFail,
              "every advert fails to load (to try that path)");
}

LiveSettings* liveSettings() {
    return Current<LiveSettings>::get();
}

void setLiveSettings(LiveSettings* settings) {
    Current<LiveSettings>::set(settings);
}

// Call it once the values have been changed in place: each module is handed the whole
// EngineSettings, in frame order, before this returns. Without live settings, engine settings in
// them or a running engine it does nothing, so callers need not test for these first.
void settingsChanged() {
    LiveSettings* live = liveSettings();
    Services* running = services();
    if (live && live->engine && running) running->settingsChanged(*live->engine);
}

}  // namespace platform::core
