#pragma once
// What reading the settings file and editing it in place share: the file's text, its parse, and
// values written as TOML. Defined in settings.cpp.

#include <toml++/toml.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/settings.h"

namespace platform::app::detail {

// The file's text, or nothing when an implicit file is absent. Throws SettingsError.
std::optional<std::string> readSettingsFile(const std::string& path, bool explicitPath);
// Throws SettingsError ("<file>:<line>:<column>: ...") for bad syntax.
toml::table parseSettings(const std::string& path, const std::string& text);

// A TOML basic string.
std::string tomlString(std::string_view text);
bool isBareKey(std::string_view name);
// The value the setting points at, as TOML.
std::string valueText(const core::SettingsTable::Value& target);

}  // namespace platform::app::detail
