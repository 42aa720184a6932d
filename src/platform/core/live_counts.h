#pragma once
// What the engine holds alive right now, by name ("objects", "bodies", "sounds", ...): the
// engine counts its scene and routines, each module adds its own. A run that loads scenes for
// hours must come back to the same counts, or something leaks.

#include <map>
#include <string>

namespace platform::core {

using LiveCounts = std::map<std::string, long>;

}  // namespace platform::core
