#pragma once
// Reading SQLite's write-ahead log as its recovery does, before SQLite opens the store: the
// recovery keeps the frames up to the first one that fails its checks and drops the rest
// without a word, and the next write overwrites them.

#include <optional>
#include <string>

namespace platform::store::detail {

// Why recovering the log at `walPath` would drop committed writes ("frame 3 fails its
// checksum; ..."), or nothing when it would keep every commit the log holds. A missing or
// unreadable file, or one too short to hold a frame, holds no commit.
std::optional<std::string> writeAheadLogDamage(const std::string& walPath);

}  // namespace platform::store::detail
