#pragma once
// The one reader of files named from outside the program: content, the settings file, input
// scripts. Only a regular file is read, and never more than the cap for its kind, so a FIFO, a
// device or an endless file fails at once with a line instead of hanging the program or eating
// its memory. A path under a mounted content root (content_mount.h) is read from that folder or
// archive, with the same messages; any other path is a plain file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// Caps far above anything the game ships; they only stop a file that is not what it claims.
inline constexpr std::size_t kSettingsFileMaxBytes = std::size_t(4) << 20;
inline constexpr std::size_t kInputScriptMaxBytes = std::size_t(4) << 20;
inline constexpr std::size_t kContentFileMaxBytes = std::size_t(64) << 20;

// what(): "<path>: <problem>"; problem() without the path, for readers that name the file
// their own way.
class TextFileError : public std::runtime_error {
  public:
    TextFileError(const std::string& path, std::string problem);
    const std::string& problem() const { return problem_; }

  private:
    std::string problem_;
};

// Whether anything stands at `path`: a file, a folder, a link even to nowhere or round a loop
// (reading it then says what is wrong). False when the path cannot be looked at; never throws.
bool anythingAt(const std::string& path);

// The whole text of the regular file at `path`. `kind` ("map file", "input script") words the
// messages.
std::string readTextFile(const std::string& path, std::string_view kind, std::size_t maxBytes);

// The same for a file of bytes (a font, a model's buffers).
std::vector<unsigned char> readFileBytes(const std::string& path, std::string_view kind,
                                         std::size_t maxBytes);

// When the file at `path` was last written and how long it is (links followed), for caches that
// keep what they read while its file stays the same; nullopt when nothing is there.
struct FileStamp {
    std::int64_t modified = 0;  // nanoseconds; inside an archive, which mount of it
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> stampOf(const std::string& path);

}  // namespace platform::core
