/*
 * Loads a whole file into a string or byte vector and turns whatever stops it into a
 * TextFileError. Both readers go through readWhole, which tries the mounted content first and
 * otherwise opens the path with POSIX calls. Either route refuses what is not a regular file, then
 * a reported size over the cap, then measures the bytes that really arrived. Words carries the
 * path, kind and cap along, so the two routes fail in the same terms.
 */
#include "platform/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/detail/content_mount.h"

namespace platform::core {

namespace {

// Goes by the first letter alone: "input script" gets "an", "map file" gets "a". The empty test
// must come first, since front() on an empty view is undefined.
std::string withArticle(std::string_view kind) {
    const bool vowel = !kind.empty() && std::strchr("aeiou", kind.front()) != nullptr;
    return (vowel ? "an " : "a ") + std::string(kind);
}

// Whole mebibytes, rounded down: 4 << 20 bytes give "4 MB", and a cap below 1 << 20 would read "0
// MB".
std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// Owns the descriptor, so it is closed also when one of the Words functions throws halfway through
// a read. Copying is barred because two owners would close it twice.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// The messages every reader shares, whichever file system holds the file.
struct Words {
    // Path and kind are borrowed from the caller's arguments, so a Words must not outlive the call
    // that made it.
    const std::string& path;
    std::string_view kind;
    std::size_t maxBytes;

    std::string cannotRead() const { return "cannot read the " + std::string(kind); }
    [[noreturn]] void fail(std::string problem) const {
        throw TextFileError(path, std::move(problem));
    }
    [[noreturn]] void failReading(const std::string& reason) const {
        fail(reason.empty() ? cannotRead() : cannotRead() + ": " + reason);
    }
    [[noreturn]] void failFolder() const { fail("is a folder, not " + withArticle(kind)); }
    [[noreturn]] void failNotRegular() const {
        fail("is not a regular file (a pipe, device or socket), not " + withArticle(kind));
    }
    [[noreturn]] void failOverLimit() const {
        fail("is over the " + megabytes(maxBytes) + " limit for " + withArticle(kind));
    }
};

template <class Buffer>
Buffer readMountedFile(const detail::MountedPath& mounted, const Words& words) {
    const detail::Entry entry = detail::entryOf(mounted);
    switch (entry.kind) {
        case detail::EntryKind::missing:
            // The failing cases need no break: each calls a function that throws and never
            // returns.
            words.failReading(entry.problem);
        case detail::EntryKind::folder:
            words.failFolder();
        case detail::EntryKind::other:
            words.failNotRegular();
        case detail::EntryKind::file:
            break;
    }
    // Tested before reserve, so an oversized entry is refused without claiming memory for it.
    if (entry.size > words.maxBytes) words.failOverLimit();
    Buffer bytes;
    bytes.reserve(std::size_t(entry.size));
    if (std::string problem = detail::readMounted(mounted, words.maxBytes, bytes); !problem.empty())
        words.failReading(problem);
    // Tested again on what arrived, in case the content is longer than its entry said.
    if (bytes.size() > words.maxBytes) words.failOverLimit();
    return bytes;
}

template <class Buffer>
Buffer readPlainFile(const Words& words) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
    const OpenFile file(::open(words.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) {
        // Kept at once, before another call can overwrite errno. A missing file passes an empty
        // reason, which leaves just "cannot read the map file".
        const int error = errno;
        words.failReading(error == ENOENT ? "" : std::strerror(error));
    }
    struct stat status {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(file.fd(), &status) != 0) words.failReading(std::strerror(errno));
    if (S_ISDIR(status.st_mode)) words.failFolder();
    if (!S_ISREG(status.st_mode)) words.failNotRegular();
    const std::size_t maxBytes = words.maxBytes;
    if (static_cast<std::size_t>(status.st_size) > maxBytes) words.failOverLimit();

    Buffer bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t used = 0;
    // Read to the end rather than trust st_size: the file may grow while it is read.
    for (;;) {
        // A full buffer does not prove the end, so it grows and reads again: a 100-byte file fills
        // 100, grows to 4096, then reads 0 and stops. An empty file must grow first too, as a read
        // of zero bytes would look like the end. Growth stops at maxBytes + 1: filling that one
        // extra byte proves the file is over the cap, while a file of exactly maxBytes passes.
        if (used == bytes.size()) {
            if (bytes.size() > maxBytes) words.failOverLimit();
            bytes.resize(std::min(maxBytes + 1, std::max<std::size_t>(4096, bytes.size() * 2)));
        }
        const ssize_t got = ::read(file.fd(), bytes.data() + used, bytes.size() - used);
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the read before any data came; used is unchanged, so the same
            // read is simply repeated.
            if (errno == EINTR) continue;
            words.failReading(std::strerror(errno));
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) words.failOverLimit();
    bytes.resize(used);
    return bytes;
}

template <class Buffer>
Buffer readWhole(const std::string& path, std::string_view kind, std::size_t maxBytes) {
    const Words words{path, kind, maxBytes};
    if (auto mounted = detail::mountedPathOf(path)) return readMountedFile<Buffer>(*mounted, words);
    return readPlainFile<Buffer>(words);
}

}  // namespace

// The base class is built first, so the message copies problem before the member takes it by move.
TextFileError::TextFileError(const std::string& path, std::string problem)
    : std::runtime_error(path + ": " + problem), problem_(std::move(problem)) {}

bool anythingAt(const std::string& path) {
    if (auto mounted = detail::mountedPathOf(path)) return detail::anythingAt(*mounted);
    std::error_code ec;
    // symlink_status looks at the link itself instead of its target, which is why a link to
    // nowhere counts.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string readTextFile(const std::string& path, std::string_view kind, std::size_t maxBytes) {
    return readWhole<std::string>(path, kind, maxBytes);
}

std::vector<unsigned char> readFileBytes(const std::string& path, std::string_view kind,
                                         std::size_t maxBytes) {
    return readWhole<std::vector<unsigned char>>(path, kind, maxBytes);
}

std::optional<FileStamp> stampOf(const std::string& path) {
    if (auto mounted = detail::mountedPathOf(path)) {
        const detail::Entry entry = detail::entryOf(*mounted);
        if (entry.kind == detail::EntryKind::missing) return std::nullopt;
        return FileStamp{entry.modified, entry.size};
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    // Widened to 64 bits before multiplying, so that the nanoseconds fit: 2 s and 5 ns become
    // 2000000005.
    return FileStamp{std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                     std::uint64_t(status.st_size)};
}

}  // namespace platform::core
