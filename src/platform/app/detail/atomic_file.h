#pragma once
// Replacing a file so that a kill at any moment leaves either the old text or the new one:
// the text goes to a temporary file beside it, is flushed to the disk, then renamed over.

#include <functional>
#include <string>
#include <string_view>

namespace platform::app::detail {

// Creates the file's folder when missing. Returns "" or one line naming the file and the
// reason; on failure the old file is as it was and no temporary file is left behind. A link is
// written through (its target is replaced in the target's folder); a read-only file is refused.
// `beforeRename` runs between the flush and the rename (tests stop the process there).
std::string replaceFileAtomically(const std::string& path, std::string_view text,
                                  const std::function<void()>& beforeRename = {});

}  // namespace platform::app::detail
