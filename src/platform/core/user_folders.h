#pragma once
// The player's own folders, as the XDG base directories name them: $XDG_CONFIG_HOME or
// ~/.config for settings, $XDG_DATA_HOME or ~/.local/share for data. A relative value in the
// variable is ignored, as the standard asks. Home is $HOME, else the account's home folder,
// else ".". Nothing is created.

#include <string>

namespace platform::core {

std::string userConfigFolder();
std::string userDataFolder();

}  // namespace platform::core
