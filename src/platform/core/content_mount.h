#pragma once
// Content folders and zip archives of them, read through one virtual file system. Once a root is
// mounted, every path under it ("<root>/scenes/intro.json") that text_file.h reads, stamps or
// looks at is read from the folder or from inside the archive; any other path stays a plain file.
// The root is named the same way in both cases, so messages read "content.zip/levels.json: ...".

#include <string>

namespace platform::core {

// Mounts the folder or the zip archive at `root` as content; mounting it again is cheap, and an
// archive rewritten since its mount is mounted afresh. Archives are read through SDL's files, so
// on a phone `root` may also name an archive among the package's assets ("content.zip"). Returns ""
// when mounted or when nothing mountable stands there (a missing path, a link loop: the first read
// then says what is wrong), else one line: "<root>: cannot open the content archive: <reason>".
// Thread-safe.
std::string mountContent(const std::string& root);

// Whether `root` is mounted as an archive (not a folder).
bool isMountedArchive(const std::string& root);

}  // namespace platform::core
