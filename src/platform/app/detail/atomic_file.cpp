/*
 * Saves text by writing, flushing and renaming a temporary file, and returns any failure as one
 * line of text. Until the rename the target is only looked at, and a failure after the temporary
 * file is opened removes that file again.
 */
#include "platform/app/detail/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform::app::detail {
namespace fs = std::filesystem;

namespace {

std::string failure(const std::string& path, std::string_view what, int error) {
    return path + ": cannot save the settings: " + std::string(what) + ": " + std::strerror(error);
}

// write() may take part of the text or be interrupted by a signal: if 60 of 100 bytes are taken,
// the next pass sends the remaining 40. A result of 0 counts as failure, which keeps the loop from
// spinning.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(size_t(n));
    }
    return true;
}

// The rename itself is only durable once the folder's entry is on the disk too.
void flushFolder(const fs::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string temporaryPathFor(const std::string& path) { return path + ".tmp"; }

std::string replaceFileAtomically(const std::string& path, std::string_view text,
                                  const std::function<void()>& beforeRename) {
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return failure(path, "cannot create its folder", ec.value());
    }
    // Keep the player's permissions on the file; a new one gets the usual ones.
    mode_t mode = 0644;
    struct stat old {};
    // The mask drops the file type bits and keeps the permissions: 0100600 becomes 0600.
    if (::stat(path.c_str(), &old) == 0) mode = old.st_mode & 07777;

    const std::string temporary = temporaryPathFor(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return failure(path, "cannot create " + temporary, errno);
    auto abandon = [&](std::string_view what) {
        // Saved first, because close() and unlink() may overwrite errno.
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(path, what, error);
    };
    if (!writeAll(fd, text)) return abandon("cannot write " + temporary);
    // Has to come before the rename; otherwise a power cut could leave the final name on a file
    // whose data never reached the disk.
    if (::fsync(fd) != 0) return abandon("cannot flush " + temporary);
    // close() can still report a write error. abandon() is not used here, as it would close the
    // descriptor a second time.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure(path, "cannot close " + temporary, error);
    }
    if (beforeRename) beforeRename();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure(path, "cannot rename " + temporary + " over it", error);
    }
    flushFolder(folder);
    return "";
}

}  // namespace platform::app::detail
