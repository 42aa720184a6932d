#include "platform/store/set_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>

#include "platform/core/text_file.h"

namespace fs = std::filesystem;

namespace platform::store {
namespace {

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

bool nameTaken(const std::string& name) {
    if (core::anythingAt(name)) return true;
    return std::any_of(std::begin(kCompanionSuffixes), std::end(kCompanionSuffixes),
                       [&](const char* suffix) { return core::anythingAt(name + suffix); });
}

// 0, or the errno; EEXIST when `to` is there, which a plain rename would replace.
int renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without the flag: a hard link fails on an existing name as well.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    if (unlink(from.c_str()) != 0) return errno;
    return 0;
}

[[noreturn]] void failMove(const std::string& from, const std::string& to, int error) {
    throw SetAsideError("cannot move damaged file " + from + " to " + to + ": " +
                        std::strerror(error));
}

}  // namespace

std::string freeAsideName(const std::string& path) {
    const std::string base = path + ".damaged-" + utcStamp();
    std::string name = base;
    for (int counter = 2; nameTaken(name); ++counter) name = base + "-" + std::to_string(counter);
    return name;
}

std::string setAside(const std::string& path) {
    std::string aside;
    // Another process may take the free name between the look and the move: look again.
    for (int error = EEXIST; error == EEXIST;) {
        aside = freeAsideName(path);
        error = renameNoReplace(path, aside);
        if (error != 0 && error != EEXIST) failMove(path, aside, error);
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(path + suffix, ignored))) continue;
        if (const int error = renameNoReplace(path + suffix, aside + suffix))
            failMove(path + suffix, aside + suffix, error);
    }
    return aside;
}

}  // namespace platform::store
