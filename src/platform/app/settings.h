#pragma once
// The player's settings file (TOML). Every setting has a default in code; a file only
// overrides. The keys, their types, ranges and one-line descriptions are the entries of a
// core::SettingsTable (the engine's and the game's), which readSettings and describeSettings
// both walk.

#include <map>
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

// A settings file the program read and saves back after a change in play. A save edits the
// player's text in place, key by key: a key the file sets gets its new value where it stands,
// so comments, blank lines, the order of keys and keys the table does not know survive; a
// changed key the file lacks is added to its table's section (or a new section at the end)
// with its one-line description. Only values that differ from what the file last gave (its own
// or the default) are written. The file is replaced atomically: written to a temporary file in
// the same folder, flushed to the disk and renamed over the old one; a missing folder is made.
class SettingsFile {
public:
    SettingsFile(const core::SettingsTable& table, std::string path);

    // readSettings into the table's values, then remembers them as the file's.
    void read(bool explicitPath);
    // Writes the values now in force that differ from the file's. Throws SettingsError with one
    // line ("<file>: cannot save the settings: ...") when the file cannot be replaced; the old
    // file and the remembered values are then as they were.
    void save();
    // The text save() would write, given the file's current text ("" when it has none).
    std::string updatedText(const std::string& text) const;
    // Whether some value differs from what the file last gave.
    bool hasChanges() const;

    const std::string& path() const { return path_; }

private:
    std::map<std::string, std::string> valuesInForce() const;

    const core::SettingsTable& table_;
    std::string path_;
    std::map<std::string, std::string> saved_;  // key (a binding: "input.bindings.R") -> TOML text
};

}  // namespace platform::app
