#pragma once
// The player's own folders, the one place that chooses where the game's own files live: the
// settings file (config), the store, its services file, the log and crash reports (data), and
// baked navigation meshes (cache). Callers add "velmor/<file>".
//
// On the desktop these are the XDG base directories: $XDG_CONFIG_HOME or ~/.config,
// $XDG_DATA_HOME or ~/.local/share, $XDG_CACHE_HOME or ~/.cache. A relative value in the
// variable is ignored, as the standard asks. Home is $HOME, else the account's home folder,
// else ".". On a phone all three lie in the app's internal storage (config/, data/, cache/).
// Nothing is created.

#include <string>

namespace platform::core {

std::string userConfigFolder();
std::string userDataFolder();
std::string userCacheFolder();

}  // namespace platform::core
