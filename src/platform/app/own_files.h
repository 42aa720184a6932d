#pragma once
// The files a run keeps for itself (the store, its services file, the settings, the input
// script, the log): an output path or a store path must never name one of them, or the run
// writes over the player's progress or settings.

#include <string>
#include <vector>

namespace platform::app {

struct OwnFile {
    std::string role;  // "the store (--prefs)"
    std::string path;
};

// Whether two paths name one file: by device and inode where both exist, else by the path made
// absolute and normal (links in its existing part followed).
bool sameFile(const std::string& a, const std::string& b);

// "" or one line: "<what>: <path> is the store (--prefs); choose another file".
std::string clashWithOwnFiles(const std::string& what, const std::string& path,
                              const std::vector<OwnFile>& own);

}  // namespace platform::app
