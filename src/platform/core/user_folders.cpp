/*
 * Works out the per-user folders from the environment, falling back to the account database, and
 * returns plain strings without checking that the folders exist.
 */
#include "platform/core/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform::core {
namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : ".";
}

std::string xdgFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // Only a value starting with '/' is used; unset, empty and relative ones all fall back.
    return value && value[0] == '/' ? value : homeFolder() + underHome;
}

}  // namespace

std::string userConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string userDataFolder() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

}  // namespace platform::core
