#pragma once
// The settings screen's way to the values in force: a setting by its key in the program's
// live settings (platform/core/settings.h). Every lookup answers nullptr when no program runs,
// the key is unknown, or the key holds another type, so a screen built in a test without
// live settings simply shows nothing.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/settings.h"

namespace game {

struct NumberSetting {
    double* value = nullptr;
    double min = 0, max = 0;  // the table's range, or the widest when it has none
};

NumberSetting liveNumber(std::string_view key);
bool* liveFlag(std::string_view key);
// A string setting and the values it allows.
std::string* liveChoice(std::string_view key, const std::vector<std::string>** choices);
platform::core::Bindings* liveBindings();
// The engine's settings in force, or nullptr.
const platform::core::EngineSettings* liveEngineSettings();

// After a change: the running engine's modules apply the values at once.
void applyLiveSettings();
// Writes the settings file; "" or the line saying why it could not.
std::string saveLiveSettings();

}  // namespace game
