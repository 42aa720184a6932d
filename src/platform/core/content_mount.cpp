#include "platform/core/content_mount.h"

#include <physfs.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

#include "platform/core/detail/content_mount.h"

namespace platform::core {
namespace fs = std::filesystem;

namespace {

struct Mount {
    std::string point;  // "/c3": each root in a place of its own
    bool archive = false;
    // An archive's identity when mounted: one written again since is mounted afresh.
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};

struct Mounts {
    std::mutex guard;
    std::map<std::string, Mount, std::less<>> byRoot;  // absolute, lexically normal roots
    int next = 0;
};

Mounts& mounts() {
    static Mounts m;
    return m;
}

std::string lastError() {
    return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
}

std::string whyNotMounted() {
    // Every archiver passed it by: no zip archive it could read.
    if (PHYSFS_getLastErrorCode() == PHYSFS_ERR_UNSUPPORTED)
        return "not a zip archive, or a damaged one";
    return lastError();
}

// Started on first use and never stopped: readers may run until the program's last moment.
bool started() {
    static const bool ok = [] {
        if (!PHYSFS_isInit() && PHYSFS_init(nullptr) == 0) return false;
        // Content folders are trees of links in tests and in a developer's checkout.
        PHYSFS_permitSymbolicLinks(1);
        return true;
    }();
    return ok;
}

std::string normalRoot(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

std::int64_t nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool sameArchive(const Mount& m, const struct stat& s) {
    return m.device == s.st_dev && m.inode == s.st_ino && m.size == std::int64_t(s.st_size) &&
           m.modifiedNs == nanoseconds(s.st_mtim);
}

// The mount whose root holds `path`, and the rest of the path inside it ("scenes/intro.json").
// Roots are few; the longest that holds the path wins should two nest.
const std::pair<const std::string, Mount>* holderOf(const std::string& absolute,
                                                    std::string& inside) {
    const std::pair<const std::string, Mount>* best = nullptr;
    for (const auto& entry : mounts().byRoot) {
        const std::string& root = entry.first;
        if (absolute.size() > root.size() && absolute.compare(0, root.size(), root) == 0 &&
            absolute[root.size()] == '/' && (!best || root.size() > best->first.size()))
            best = &entry;
    }
    if (best) inside = absolute.substr(best->first.size() + 1);
    return best;
}

}  // namespace

std::string mountContent(const std::string& rootPath) {
    struct stat status {};
    if (::stat(rootPath.c_str(), &status) != 0) return "";
    const bool archive = S_ISREG(status.st_mode);
    if (!archive && !S_ISDIR(status.st_mode)) return "";
    if (!started()) return rootPath + ": cannot open the content archive: " + lastError();
    const std::string root = normalRoot(rootPath);
    auto& m = mounts();
    std::lock_guard<std::mutex> lock(m.guard);
    if (auto it = m.byRoot.find(root); it != m.byRoot.end()) {
        if (!it->second.archive || sameArchive(it->second, status)) return "";
        PHYSFS_unmount(root.c_str());
        m.byRoot.erase(it);
    }
    Mount mount;
    mount.point = "/c" + std::to_string(m.next++);
    mount.archive = archive;
    mount.device = status.st_dev;
    mount.inode = status.st_ino;
    mount.size = std::int64_t(status.st_size);
    mount.modifiedNs = nanoseconds(status.st_mtim);
    if (PHYSFS_mount(root.c_str(), mount.point.c_str(), 1) == 0)
        return rootPath + ": cannot open the content archive: " + whyNotMounted();
    m.byRoot.emplace(root, std::move(mount));
    return "";
}

bool isMountedArchive(const std::string& rootPath) {
    auto& m = mounts();
    std::lock_guard<std::mutex> lock(m.guard);
    auto it = m.byRoot.find(normalRoot(rootPath));
    return it != m.byRoot.end() && it->second.archive;
}

namespace detail {

std::optional<MountedPath> mountedPathOf(const std::string& path) {
    auto& m = mounts();
    std::lock_guard<std::mutex> lock(m.guard);
    if (m.byRoot.empty()) return std::nullopt;
    std::string inside;
    const auto* holder = holderOf(normalRoot(path), inside);
    if (!holder) return std::nullopt;
    MountedPath mounted;
    mounted.name = holder->second.point + "/" + inside;
    if (!holder->second.archive) mounted.diskPath = holder->first + "/" + inside;
    return mounted;
}

namespace {

Entry entryOnDisk(const std::string& file) {
    Entry e;
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        if (errno != ENOENT) e.problem = std::strerror(errno);
        return e;
    }
    e.kind = S_ISREG(status.st_mode)   ? EntryKind::file
             : S_ISDIR(status.st_mode) ? EntryKind::folder
                                       : EntryKind::other;
    e.size = std::uint64_t(status.st_size);
    e.modified = nanoseconds(status.st_mtim);
    return e;
}

Entry entryInArchive(const std::string& name) {
    Entry e;
    PHYSFS_Stat status{};
    if (PHYSFS_stat(name.c_str(), &status) == 0) {
        if (PHYSFS_getLastErrorCode() != PHYSFS_ERR_NOT_FOUND) e.problem = lastError();
        return e;
    }
    e.kind = status.filetype == PHYSFS_FILETYPE_REGULAR     ? EntryKind::file
             : status.filetype == PHYSFS_FILETYPE_DIRECTORY ? EntryKind::folder
                                                            : EntryKind::other;
    e.size = status.filesize > 0 ? std::uint64_t(status.filesize) : 0;
    e.modified = status.modtime * 1000000000;
    return e;
}

class OpenEntry {
  public:
    explicit OpenEntry(const std::string& name) : file_(PHYSFS_openRead(name.c_str())) {}
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;
    ~OpenEntry() {
        if (file_) PHYSFS_close(file_);
    }
    PHYSFS_File* get() const { return file_; }

  private:
    PHYSFS_File* file_;
};

}  // namespace

Entry entryOf(const MountedPath& path) {
    // A folder's file is looked at as the system sees it, links followed, so that a pipe or a
    // device behind a link is refused before anything opens it.
    return path.diskPath.empty() ? entryInArchive(path.name) : entryOnDisk(path.diskPath);
}

bool anythingAt(const MountedPath& path) {
    if (path.diskPath.empty()) return PHYSFS_exists(path.name.c_str()) != 0;
    struct stat status {};
    return ::lstat(path.diskPath.c_str(), &status) == 0;
}

template <class Buffer>
std::string readMounted(const MountedPath& path, std::size_t maxBytes, Buffer& out) {
    const OpenEntry file(path.name);
    if (!file.get()) return lastError();
    const PHYSFS_sint64 length = PHYSFS_fileLength(file.get());
    const std::size_t start = out.size();
    std::size_t want = length > 0 ? std::size_t(length) : 4096;
    for (;;) {
        // One byte past the cap tells an over-long file from one exactly at it.
        const std::size_t room = std::min(want, maxBytes + 1 - (out.size() - start));
        if (room == 0) return "";
        const std::size_t used = out.size();
        out.resize(used + room);
        const PHYSFS_sint64 got = PHYSFS_readBytes(file.get(), out.data() + used, room);
        if (got < 0) {
            out.resize(used);
            return lastError();
        }
        out.resize(used + std::size_t(got));
        if (got == 0 || PHYSFS_eof(file.get())) return "";
        want = 65536;
    }
}

template std::string readMounted(const MountedPath&, std::size_t, std::string&);
template std::string readMounted(const MountedPath&, std::size_t, std::vector<unsigned char>&);

}  // namespace detail
}  // namespace platform::core
