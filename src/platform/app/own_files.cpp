/*
 * Tells whether a path given for a store or an output would land on one of the run's own files, by
 * comparing it with each in turn.
 */
#include "platform/app/own_files.h"

#include <sys/stat.h>

#include <filesystem>

namespace platform::app {
namespace fs = std::filesystem;

namespace {

fs::path normalPath(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    // weakly_canonical also takes paths whose last parts do not exist yet, as an output file's may
    // not.
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    // Device and inode also match hard links, which differ as paths.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return normalPath(a) == normalPath(b);
}

std::string clashWithOwnFiles(const std::string& what, const std::string& path,
                              const std::vector<OwnFile>& own) {
    if (path.empty() || path == "-") return "";
    for (const OwnFile& file : own)
        if (!file.path.empty() && sameFile(path, file.path))
            return what + ": " + path + " is " + file.role + "; choose another file";
    return "";
}

}  // namespace platform::app
