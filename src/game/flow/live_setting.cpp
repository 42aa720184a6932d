/*
 * Resolves setting keys to pointers into the program's live settings, so a write through a result
 * changes the value itself. The typed lookups go through entry, which finds the key, and target,
 * which checks the stored type. After writing, a caller runs applyLiveSettings to have the change
 * taken up and saveLiveSettings to keep it.
 */
#include "game/flow/live_setting.h"

#include <limits>
#include <variant>

namespace game {

using platform::core::LiveSettings;
using platform::core::SettingsTable;

namespace {

const SettingsTable::Entry* entry(std::string_view key) {
    const LiveSettings* live = platform::core::liveSettings();
    return live && live->table ? live->table->find(key) : nullptr;
}

// The entry holds a pointer to the value, so the type asked for is T*. A number asked for as a
// bool gives nullptr; nothing is converted.
template <class T> T* target(std::string_view key) {
    const SettingsTable::Entry* e = entry(key);
    if (!e) return nullptr;
    auto* slot = std::get_if<T*>(&e->value);
    return slot ? *slot : nullptr;
}

}  // namespace

NumberSetting liveNumber(std::string_view key) {
    NumberSetting out;
    out.value = target<double>(key);
    const SettingsTable::Entry* e = entry(key);
    if (e && e->range) {
        out.min = e->range->min;
        out.max = e->range->max;
    } else {
        out.min = std::numeric_limits<double>::lowest();
        out.max = std::numeric_limits<double>::max();
    }
    return out;
}

bool* liveFlag(std::string_view key) { return target<bool>(key); }

std::string* liveChoice(std::string_view key, const std::vector<std::string>** choices) {
    std::string* value = target<std::string>(key);
    // A non-null value proves that the key was found, so entry(key) can be dereferenced. Otherwise
    // *choices stays as the caller set it.
    if (value && choices) *choices = &entry(key)->choices;
    return value;
}

platform::core::Bindings* liveBindings() {
    const LiveSettings* live = platform::core::liveSettings();
    return live && live->engine ? &live->engine->input.bindings : nullptr;
}

const platform::core::EngineSettings* liveEngineSettings() {
    const LiveSettings* live = platform::core::liveSettings();
    return live ? live->engine : nullptr;
}

void applyLiveSettings() { platform::core::settingsChanged(); }

std::string saveLiveSettings() {
    const LiveSettings* live = platform::core::liveSettings();
    return live && live->save ? live->save() : std::string();
}

}  // namespace game
