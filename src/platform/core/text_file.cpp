#include "platform/core/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform::core {

namespace {

std::string withArticle(std::string_view kind) {
    const bool vowel = !kind.empty() && std::strchr("aeiou", kind.front()) != nullptr;
    return (vowel ? "an " : "a ") + std::string(kind);
}

std::string megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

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

}  // namespace

TextFileError::TextFileError(const std::string& path, std::string problem)
    : std::runtime_error(path + ": " + problem), problem_(std::move(problem)) {}

bool anythingAt(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string readTextFile(const std::string& path, std::string_view kind, std::size_t maxBytes) {
    const std::string cannotRead = "cannot read the " + std::string(kind);
    // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
    const OpenFile file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.fd() < 0) {
        const int error = errno;
        if (error == ENOENT) throw TextFileError(path, cannotRead);
        throw TextFileError(path, cannotRead + ": " + std::strerror(error));
    }
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0)
        throw TextFileError(path, cannotRead + ": " + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw TextFileError(path, "is a folder, not " + withArticle(kind));
    if (!S_ISREG(status.st_mode))
        throw TextFileError(
            path, "is not a regular file (a pipe, device or socket), not " + withArticle(kind));
    const std::string overLimit =
        "is over the " + megabytes(maxBytes) + " limit for " + withArticle(kind);
    if (static_cast<std::size_t>(status.st_size) > maxBytes) throw TextFileError(path, overLimit);

    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t used = 0;
    // Read to the end rather than trust st_size: the file may grow while it is read.
    for (;;) {
        if (used == text.size()) {
            if (text.size() > maxBytes) throw TextFileError(path, overLimit);
            text.resize(std::min(maxBytes + 1, std::max<std::size_t>(4096, text.size() * 2)));
        }
        const ssize_t got = ::read(file.fd(), text.data() + used, text.size() - used);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw TextFileError(path, cannotRead + ": " + std::strerror(errno));
        }
        used += static_cast<std::size_t>(got);
    }
    if (used > maxBytes) throw TextFileError(path, overLimit);
    text.resize(used);
    return text;
}

}  // namespace platform::core
