#include "platform/app/detail/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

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

// A link is written through: its target is the file replaced, in the target's own folder, and
// the link stays as the player made it.
std::string fileBehindLinks(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    return ec ? path : target.string();
}

// A name of this process's own beside the file, created here and now: another process saving
// the same file, or a link left at some name, can never be what gets written.
int createTemporary(const std::string& path, mode_t mode, std::string& temporary) {
    static std::mt19937_64 random(std::random_device{}() ^ uint64_t(::getpid()));
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = path + "." + std::to_string(::getpid()) + "." +
                    std::to_string(random() % 1000000000) + ".tmp";
        int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// By its permission bits, so that the answer is the same whoever runs the game.
// "<file>.<process>.<random>.tmp" of a process that is gone: a save it did not finish.
bool isLeftover(const std::string& fileName, const std::string& candidate) {
    const std::string head = fileName + ".";
    if (!candidate.starts_with(head) || !candidate.ends_with(".tmp")) return false;
    const std::string middle = candidate.substr(head.size(), candidate.size() - head.size() - 4);
    const size_t dot = middle.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == middle.size()) return false;
    if (middle.find_first_not_of("0123456789.") != std::string::npos ||
        middle.find('.', dot + 1) != std::string::npos)
        return false;
    const long pid = std::strtol(middle.substr(0, dot).c_str(), nullptr, 10);
    return pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeLeftovers(const std::string& path) {
    const fs::path file(path);
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), ec))
        if (isLeftover(file.filename().string(), entry.path().filename().string()))
            ::unlink(entry.path().c_str());
}

bool isReadOnly(const struct stat& file) {
    return (file.st_mode & 0222) == 0 ||
           (file.st_uid == ::geteuid() && (file.st_mode & S_IWUSR) == 0);
}

}  // namespace

std::string replaceFileAtomically(const std::string& givenPath, std::string_view text,
                                  const std::function<void()>& beforeRename) {
    const std::string path = fileBehindLinks(givenPath);
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return failure(givenPath, "cannot create its folder", ec.value());
    }
    // Keep the player's permissions on the file; a new one gets the usual ones. A file the
    // player made read-only stays as it is.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        if (isReadOnly(old)) return givenPath + ": cannot save the settings: the file is read-only";
        mode = old.st_mode & 07777;
    }

    removeLeftovers(path);
    std::string temporary;
    int fd = createTemporary(path, mode, temporary);
    if (fd < 0) return failure(givenPath, "cannot create a temporary file beside it", errno);
    ::fchmod(fd, mode);
    auto abandon = [&](std::string_view what) {
        int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return failure(givenPath, what, error);
    };
    if (!writeAll(fd, text)) return abandon("cannot write " + temporary);
    if (::fsync(fd) != 0) return abandon("cannot flush " + temporary);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure(givenPath, "cannot close " + temporary, error);
    }
    if (beforeRename) beforeRename();
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return failure(givenPath, "cannot rename " + temporary + " over it", error);
    }
    flushFolder(folder);
    return "";
}

}  // namespace platform::app::detail
