#include "platform/core/content_mount.h"

#include <SDL_rwops.h>
#include <physfs.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/detail/content_mount.h"

namespace platform::core {
namespace fs = std::filesystem;

namespace {

struct Mount {
    std::string point;            // "/c3": each root in a place of its own
    std::int64_t generation = 0;  // the 3 of "/c3"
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
    // Each root as callers spelled it when mounting ("content", "/x/content.zip") and its key
    // in byRoot: paths built on a spelling are found without making them absolute.
    std::vector<std::pair<std::string, std::string>> spellings;
    std::int64_t next = 0;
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

// No empty, "." or ".." part and no trailing '/': such a path is its own normal form.
bool isPlainPath(std::string_view p) {
    if (p.empty() || p.back() == '/') return false;
    std::size_t start = p[0] == '/' ? 1 : 0;
    while (start <= p.size()) {
        std::size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        const std::string_view part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void rememberSpelling(Mounts& m, const std::string& spelling, const std::string& root) {
    std::string given = spelling;
    while (given.size() > 1 && given.back() == '/') given.pop_back();
    if (!isPlainPath(given)) return;
    for (auto& [known, key] : m.spellings)
        if (known == given) {
            key = root;
            return;
        }
    m.spellings.emplace_back(std::move(given), root);
}

std::int64_t nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool sameArchive(const Mount& m, const struct stat& s) {
    return m.device == s.st_dev && m.inode == s.st_ino && m.size == std::int64_t(s.st_size) &&
           m.modifiedNs == nanoseconds(s.st_mtim);
}

// The mount whose root holds `absolute` (normal and absolute).
// Roots are few; the longest that holds the path wins should two nest.
const std::pair<const std::string, Mount>* holderOf(const std::string& absolute) {
    const std::pair<const std::string, Mount>* best = nullptr;
    for (const auto& entry : mounts().byRoot) {
        const std::string& root = entry.first;
        if (absolute.size() > root.size() && absolute.compare(0, root.size(), root) == 0 &&
            absolute[root.size()] == '/' && (!best || root.size() > best->first.size()))
            best = &entry;
    }
    return best;
}

// PhysicsFS reads an archive through SDL's files: on the desktop a path, on a phone also a name
// inside the package's assets, which are no files. Each copy has a handle of its own.
struct SdlSource {
    std::string name;
    SDL_RWops* rw;
};

PHYSFS_Io* openThroughSdl(const std::string& name, Sint64 at);

SdlSource& sourceOf(PHYSFS_Io* io) {
    return *static_cast<SdlSource*>(io->opaque);
}

PHYSFS_sint64 sdlRead(PHYSFS_Io* io, void* buffer, PHYSFS_uint64 length) {
    return PHYSFS_sint64(SDL_RWread(sourceOf(io).rw, buffer, 1, std::size_t(length)));
}

PHYSFS_sint64 sdlWrite(PHYSFS_Io*, const void*, PHYSFS_uint64) {
    PHYSFS_setErrorCode(PHYSFS_ERR_READ_ONLY);
    return -1;
}

int sdlSeek(PHYSFS_Io* io, PHYSFS_uint64 offset) {
    if (SDL_RWseek(sourceOf(io).rw, Sint64(offset), RW_SEEK_SET) >= 0) return 1;
    PHYSFS_setErrorCode(PHYSFS_ERR_IO);
    return 0;
}

PHYSFS_sint64 sdlTell(PHYSFS_Io* io) {
    return SDL_RWtell(sourceOf(io).rw);
}
PHYSFS_sint64 sdlLength(PHYSFS_Io* io) {
    return SDL_RWsize(sourceOf(io).rw);
}

PHYSFS_Io* sdlDuplicate(PHYSFS_Io* io) {
    PHYSFS_Io* copy = openThroughSdl(sourceOf(io).name, SDL_RWtell(sourceOf(io).rw));
    if (!copy) PHYSFS_setErrorCode(PHYSFS_ERR_IO);
    return copy;
}

int sdlFlush(PHYSFS_Io*) {
    return 1;
}

void sdlDestroy(PHYSFS_Io* io) {
    SDL_RWclose(sourceOf(io).rw);
    delete &sourceOf(io);
    delete io;
}

// nullptr when SDL cannot open it.
PHYSFS_Io* openThroughSdl(const std::string& name, Sint64 at) {
    SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb");
    if (!rw) return nullptr;
    if (at > 0 && SDL_RWseek(rw, at, RW_SEEK_SET) < 0) {
        SDL_RWclose(rw);
        return nullptr;
    }
    auto* io = new PHYSFS_Io{};
    io->version = 0;
    io->opaque = new SdlSource{name, rw};
    io->read = sdlRead;
    io->write = sdlWrite;
    io->seek = sdlSeek;
    io->tell = sdlTell;
    io->length = sdlLength;
    io->duplicate = sdlDuplicate;
    io->flush = sdlFlush;
    io->destroy = sdlDestroy;
    return io;
}

// The archive `file` at `point`, named `key` in the search path.
bool mountArchive(const std::string& file, const std::string& key, const std::string& point) {
    PHYSFS_Io* io = openThroughSdl(file, 0);
    if (!io) {
        PHYSFS_setErrorCode(PHYSFS_ERR_IO);
        return false;
    }
    if (PHYSFS_mountIo(io, key.c_str(), point.c_str(), 1) != 0) return true;
    const PHYSFS_ErrorCode why = PHYSFS_getLastErrorCode();
    io->destroy(io);
    PHYSFS_setErrorCode(why);
    return false;
}

// Whether the package's assets hold `name` (a phone's content archive is one of them).
bool isPackageAsset(const std::string& name) {
#if defined(__ANDROID__)
    if (SDL_RWops* rw = SDL_RWFromFile(name.c_str(), "rb")) {
        SDL_RWclose(rw);
        return true;
    }
#else
    (void)name;
#endif
    return false;
}

}  // namespace

std::string mountContent(const std::string& rootPath) {
    struct stat status {};
    bool archive = false;
    if (::stat(rootPath.c_str(), &status) == 0) {
        archive = S_ISREG(status.st_mode);
        if (!archive && !S_ISDIR(status.st_mode)) return "";
    } else if (isPackageAsset(rootPath)) {
        archive = true;  // never rewritten while the app runs: its zero identity stays
    } else {
        return "";
    }
    if (!started()) return rootPath + ": cannot open the content archive: " + lastError();
    const std::string root = normalRoot(rootPath);
    auto& m = mounts();
    std::lock_guard<std::mutex> lock(m.guard);
    rememberSpelling(m, rootPath, root);
    if (auto it = m.byRoot.find(root); it != m.byRoot.end()) {
        if (!it->second.archive || sameArchive(it->second, status)) return "";
        PHYSFS_unmount(root.c_str());
        m.byRoot.erase(it);
    }
    Mount mount;
    mount.generation = m.next++;
    mount.point = "/c" + std::to_string(mount.generation);
    mount.archive = archive;
    mount.device = status.st_dev;
    mount.inode = status.st_ino;
    mount.size = std::int64_t(status.st_size);
    mount.modifiedNs = nanoseconds(status.st_mtim);
    if (!archive && PHYSFS_mount(root.c_str(), mount.point.c_str(), 1) == 0)
        return rootPath + ": cannot open the content folder: " + lastError();
    // An asset is opened by the name it has in the package, a file by its full path.
    const std::string& file = S_ISREG(status.st_mode) ? root : rootPath;
    if (archive && !mountArchive(file, root, mount.point))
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
    const bool plain = isPlainPath(path);
    if (plain) {
        const Mount* best = nullptr;
        std::size_t longest = 0;
        for (const auto& [spelling, root] : m.spellings)
            if (spelling.size() > longest && path.size() > spelling.size() &&
                path.compare(0, spelling.size(), spelling) == 0 && path[spelling.size()] == '/')
                if (auto it = m.byRoot.find(root); it != m.byRoot.end()) {
                    best = &it->second;
                    longest = spelling.size();
                }
        if (best)
            return MountedPath{best->point, path, longest + 1, best->archive, best->generation};
    }
    // Spelled another way: compared in normal absolute form (a plain absolute path is one).
    std::string normal = plain && path[0] == '/' ? path : normalRoot(path);
    const auto* holder = holderOf(normal);
    if (!holder) return std::nullopt;
    const std::size_t insideAt = holder->first.size() + 1;
    return MountedPath{holder->second.point, std::move(normal), insideAt, holder->second.archive,
                       holder->second.generation};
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

Entry entryInArchive(const std::string& name, std::int64_t generation) {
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
    e.modified = generation;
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
    return path.archive ? entryInArchive(path.name(), path.generation) : entryOnDisk(path.path);
}

bool anythingAt(const MountedPath& path) {
    if (path.archive) return PHYSFS_exists(path.name().c_str()) != 0;
    struct stat status {};
    return ::lstat(path.path.c_str(), &status) == 0;
}

template <class Buffer>
std::string readMounted(const MountedPath& path, std::size_t maxBytes, Buffer& out) {
    const OpenEntry file(path.name());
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
