/*
 * Picks the base folders for config, data and cache when asked, keeping nothing between calls. The
 * platform decides which set of helpers is compiled, and the public functions forward to that set.
 */
#include "platform/core/user_folders.h"

#if defined(__ANDROID__)
#include <SDL_system.h>
#else
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace platform::core {
namespace {

#if defined(__ANDROID__)

// The app's own storage, which no other app reads and which goes with the app.
std::string appFolder(const char* under) {
    // Without a storage path from SDL the result is relative to the working directory, such as
    // "./config".
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return std::string(internal ? internal : ".") + under;
}

std::string configFolder() {
    return appFolder("/config");
}
std::string dataFolder() {
    return appFolder("/data");
}
std::string cacheFolder() {
    return appFolder("/cache");
}

#else

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : ".";
}

std::string xdgFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    // The slash test turns down an empty value too: with HOME=/home/me, XDG_CACHE_HOME="" gives
    // "/home/me/.cache".
    return value && value[0] == '/' ? value : homeFolder() + underHome;
}

std::string configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", "/.config");
}
std::string dataFolder() {
    return xdgFolder("XDG_DATA_HOME", "/.local/share");
}
std::string cacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", "/.cache");
}

#endif

}  // namespace

std::string userConfigFolder() {
    return configFolder();
}
std::string userDataFolder() {
    return dataFolder();
}
std::string userCacheFolder() {
    return cacheFolder();
}

}  // namespace platform::core
