#pragma once
// Saving the settings file back after a change in play; reading it is settings.h.

#include <map>
#include <string>

#include "platform/app/settings.h"
#include "platform/core/settings.h"

namespace platform::app {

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
