#pragma once
// What the file readers of text_file.cpp ask of the mounted content roots.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::core::detail {

// A path that lies under a mounted root. Made for every look at a content file, so it holds one
// string: the path, from which the rest is cut when needed.
struct MountedPath {
    std::string point;     // the root's place in the virtual file system ("/c3")
    std::string path;      // the path as looked up (inside a folder: the file on disk)
    std::size_t insideAt;  // where the part below the root starts in `path`
    bool archive;
    std::int64_t generation;  // of the mount: a rewritten archive is mounted afresh with another

    std::string name() const { return point + "/" + path.substr(insideAt); }
};

std::optional<MountedPath> mountedPathOf(const std::string& path);

enum class EntryKind { missing, file, folder, other };

struct Entry {
    EntryKind kind = EntryKind::missing;
    std::uint64_t size = 0;
    // Nanoseconds on disk. Inside an archive, the mount's generation: entries all carry one fixed
    // date, and a rewritten archive must not look unchanged to the caches.
    std::int64_t modified = 0;
    std::string problem;  // why it could not be looked at, beyond being missing
};

// What stands there, links followed (a link loop is a problem, not a file).
Entry entryOf(const MountedPath& path);
// Whether anything stands there, a link to nowhere included.
bool anythingAt(const MountedPath& path);

// Appends the file's bytes to `out`, at most `maxBytes + 1` of them (more means over the cap).
// Returns "" or the reason it could not be read.
template <class Buffer>
std::string readMounted(const MountedPath& path, std::size_t maxBytes, Buffer& out);

}  // namespace platform::core::detail
