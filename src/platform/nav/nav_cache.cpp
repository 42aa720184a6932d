/*
 * Stores baked meshes as checksummed binary files and reads them back. A key hashed from the
 * geometry, settings and versions names the file; saving puts a file header before a payload made
 * of a mesh header and length-prefixed tiles. Loading checks the file header, then the payload
 * checksum, and only then parses the tiles. Failures are reported through a problem string instead
 * of a partial mesh. The structs are copied to disk as raw bytes, so their layout is the file
 * format and a change to it needs a new kFileVersion.
 */
#include "platform/nav/nav_cache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/text_file.h"
#include "platform/core/user_folders.h"
#include "platform/nav/nav_geometry.h"

namespace platform::nav {

namespace fs = std::filesystem;

namespace {

// An empty string means no override; the function-local static is constructed on first use.
std::string& cacheDirOverride() {
    static std::string dir;
    return dir;
}

constexpr char kMagic[8] = {'V', 'L', 'M', 'R', 'N', 'A', 'V', 0};

// Magic, version and reserved fill 16 bytes, so the 64-bit fields after them are aligned and the
// header is 40 bytes without padding. The reserved field is written as zero and not checked on
// load.
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t reserved;
    uint64_t key;
    uint64_t payloadSize;
    uint64_t checksum;
};

struct MeshHeader {
    float origin[3];
    float tileSize;
    int32_t maxTiles;
    int32_t maxPolys;
    uint32_t tileCount;
};

// FNV-1a, 64-bit.
class Hasher {
public:
    // Successive calls continue one running hash, so the split between them leaves no trace: "ab"
    // then "c" hashes like "abc". Callers that need the boundary must hash the lengths too.
    void add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    // Hashes the object's raw bytes, so T should have no padding, whose contents are not fixed.
    template <class T>
    void addValue(const T& v) {
        add(&v, sizeof v);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

uint64_t checksum(const unsigned char* data, size_t size) {
    Hasher h;
    h.add(data, size);
    return h.value();
}

// Zero-padded to a fixed 16 digits, plus the terminator: 255 becomes 00000000000000ff.
std::string hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

void append(std::vector<unsigned char>& out, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    out.insert(out.end(), p, p + size);
}

// Two tiles of 100 and 60 bytes give 28 for the mesh header, then 4 + 100 and 4 + 60, 196 bytes in
// all.
std::vector<unsigned char> serialize(const NavMeshData& mesh) {
    MeshHeader mh{};
    std::memcpy(mh.origin, mesh.origin, sizeof mh.origin);
    mh.tileSize = mesh.tileSize;
    mh.maxTiles = mesh.maxTiles;
    mh.maxPolys = mesh.maxPolys;
    mh.tileCount = uint32_t(mesh.tiles.size());
    std::vector<unsigned char> out;
    append(out, &mh, sizeof mh);
    for (const auto& tile : mesh.tiles) {
        uint32_t size = uint32_t(tile.size());
        append(out, &size, sizeof size);
        append(out, tile.data(), tile.size());
    }
    return out;
}

// The offset `at` never passes `size`, so the unsigned `size - at` cannot wrap; each read is
// checked against it before bytes are taken.
std::optional<NavMeshData> deserialize(const unsigned char* p, size_t size, std::string& problem) {
    MeshHeader mh;
    if (size < sizeof mh) {
        problem = "mesh header cut short";
        return std::nullopt;
    }
    std::memcpy(&mh, p, sizeof mh);
    size_t at = sizeof mh;
    // maxTiles is tested for being positive before it is cast to unsigned for the tile count. The
    // negated tileSize test also refuses NaN.
    if (mh.maxTiles <= 0 || mh.maxPolys <= 0 || mh.tileCount > uint32_t(mh.maxTiles) ||
        !(mh.tileSize > 0)) {
        problem = "mesh header out of range";
        return std::nullopt;
    }
    NavMeshData mesh;
    std::memcpy(mesh.origin, mh.origin, sizeof mesh.origin);
    mesh.tileSize = mh.tileSize;
    mesh.maxTiles = mh.maxTiles;
    mesh.maxPolys = mh.maxPolys;
    for (uint32_t i = 0; i < mh.tileCount; ++i) {
        uint32_t tileSize;
        if (size - at < sizeof tileSize) {
            problem = "tile " + std::to_string(i) + " cut short";
            return std::nullopt;
        }
        // Copied rather than read through a pointer, because tiles of odd length leave the next
        // size field unaligned.
        std::memcpy(&tileSize, p + at, sizeof tileSize);
        at += sizeof tileSize;
        // A zero length is refused as well, as the baker leaves empty tiles out; a mesh saved with
        // one would not load again.
        if (tileSize == 0 || size - at < tileSize) {
            problem = "tile " + std::to_string(i) + " cut short";
            return std::nullopt;
        }
        mesh.tiles.emplace_back(p + at, p + at + tileSize);
        at += tileSize;
    }
    if (at != size) {
        problem = "unexpected bytes after the last tile";
        return std::nullopt;
    }
    return mesh;
}

}  // namespace

void setCacheDir(std::string path) {
    cacheDirOverride() = std::move(path);
}

std::string cacheDir() {
    if (!cacheDirOverride().empty()) return cacheDirOverride();
    return (fs::path(core::userCacheFolder()) / "velmor" / "nav").string();
}

uint64_t NavCache::key(const NavGeometry& geometry, const NavBakeConfig& config) {
    Hasher h;
    h.addValue(NavMeshBaker::kFormatVersion);
    h.addValue(kFileVersion);
    // The settings are listed by hand, so a field added to NavBakeConfig must be added here too,
    // or meshes baked with different values would share a key.
    const float settings[] = {config.agentRadius,   config.agentHeight, config.agentClimb,
                              config.agentMaxSlope, config.cellSize,    config.cellHeight};
    h.add(settings, sizeof settings);
    // Each count goes in before its array, so bytes cannot move between vertices and triangles and
    // leave the hashed stream the same. The order counts: the same triangles listed differently
    // get another key.
    h.addValue(geometry.vertices().size());
    h.add(geometry.vertices().data(), geometry.vertices().size() * sizeof(float));
    h.addValue(geometry.triangles().size());
    h.add(geometry.triangles().data(), geometry.triangles().size() * sizeof(int));
    return h.value();
}

std::string NavCache::path(uint64_t key) {
    std::string dir = cacheDir();
    if (dir.empty()) return {};
    return (fs::path(dir) / (hex(key) + ".navmesh")).string();
}

std::optional<NavMeshData> NavCache::load(uint64_t key, std::string& problem) {
    problem.clear();
    std::string file = path(key);
    if (file.empty()) return std::nullopt;
    if (!core::anythingAt(file)) return std::nullopt;
    std::string text;
    try {
        text = core::readTextFile(file, "navigation cache file", core::kContentFileMaxBytes);
    } catch (const core::TextFileError& e) {
        problem = e.problem();
        return std::nullopt;
    }
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    FileHeader fh;
    // This must come before the header copy and before the payload size subtraction below, which
    // would wrap on a shorter file.
    if (bytes.size() < sizeof fh) {
        problem = "shorter than its header";
        return std::nullopt;
    }
    std::memcpy(&fh, bytes.data(), sizeof fh);
    if (std::memcmp(fh.magic, kMagic, sizeof kMagic) != 0) {
        problem = "not a navigation cache file";
        return std::nullopt;
    }
    if (fh.version != kFileVersion) {
        problem = "file version " + std::to_string(fh.version) + ", expected " +
                  std::to_string(kFileVersion);
        return std::nullopt;
    }
    if (fh.key != key) {
        problem = "made for other input";
        return std::nullopt;
    }
    // With a 196-byte payload the file must hold 236 bytes, 40 of them the header.
    if (fh.payloadSize != bytes.size() - sizeof fh) {
        problem = "truncated (size does not match its header)";
        return std::nullopt;
    }
    const unsigned char* payload = bytes.data() + sizeof fh;
    // Catches changed bytes inside tile data, which the parser copies without looking at them.
    if (checksum(payload, size_t(fh.payloadSize)) != fh.checksum) {
        problem = "checksum mismatch";
        return std::nullopt;
    }
    return deserialize(payload, size_t(fh.payloadSize), problem);
}

bool NavCache::save(uint64_t key, const NavMeshData& mesh, std::string& problem) {
    problem.clear();
    std::string file = path(key);
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    if (ec) {
        problem = fs::path(file).parent_path().string() + ": " + ec.message();
        return false;
    }
    std::vector<unsigned char> payload = serialize(mesh);
    // Value-initialised so that the reserved field reaches the file as zero.
    FileHeader fh{};
    std::memcpy(fh.magic, kMagic, sizeof kMagic);
    fh.version = kFileVersion;
    fh.key = key;
    fh.payloadSize = payload.size();
    fh.checksum = checksum(payload.data(), payload.size());
    // The process id keeps two processes saving the same key from writing into one temporary file.
    // It sits in the same folder as the target, so the rename stays within one file system.
    std::string temp = file + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
        out.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // along with the flush. The enclosing block closes the file before the rename.
        if (!out.flush()) {
            problem = temp + ": cannot write";
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is built first because the remove below overwrites ec.
        problem = file + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace platform::nav
