#pragma once
// The player's settings file (TOML). Every setting has a default in code; a file only
// overrides. The keys, their types, ranges and one-line descriptions are the entries of a
// core::SettingsTable (the engine's and the game's), which readSettings and describeSettings
// both walk.

#include <stdexcept>
#include <string>

#include "platform/core/settings.h"

namespace platform::app {

// Thrown by readSettings with one line: "<file>:<line>:<column>: <what was expected>".
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Called once at start-up, before the window opens: writes the file's values into the places
// the table points at. A missing file means all defaults unless the player named it
// (explicitPath, e.g. --settings FILE), which is an error. Throws SettingsError for a file that
// cannot be read, bad syntax, an unknown key or table, a value of the wrong type or out of range.
void readSettings(const core::SettingsTable& settings, const std::string& path, bool explicitPath);

// $XDG_CONFIG_HOME/velmor/settings.toml, or $HOME/.config/velmor/settings.toml when
// XDG_CONFIG_HOME is unset or not absolute.
std::string defaultSettingsPath();

// One line per setting, "key = value  # comment", for --help and the README. Given the table
// before reading, the text lists the defaults and is itself a valid settings file.
std::string describeSettings(const core::SettingsTable& settings);

}  // namespace platform::app
