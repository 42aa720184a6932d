#pragma once
// The on-disk cache of baked navigation meshes, so that loading a scene again does not bake.
//
// Files live in the player's cache folder (core/user_folders.h) under velmor/nav/ (on the desktop
// $XDG_CACHE_HOME/velmor/nav/ or ~/.cache/velmor/nav/), one per input, named by
// a 64-bit hash of the triangles, the bake settings and the bake format version. Each file starts
// with a header (magic, version, hash, payload size, payload checksum); a file whose header or
// checksum does not match is treated as missing, and NavModule then bakes and rewrites it.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/nav/detail/nav_mesh_baker.h"

namespace platform::nav {

class NavGeometry;

// Points the cache at another folder (tests and benchmarks use a temporary one); "" restores
// the default. Takes effect for the next load.
void setCacheDir(std::string path);
// The folder in use.
std::string cacheDir();

class NavCache {
public:
    static constexpr uint32_t kFileVersion = 1;

    // The key of one bake: changes with any triangle, setting or format change.
    static uint64_t key(const NavGeometry& geometry, const NavBakeConfig& config);
    // The file for `key` in the current cache folder.
    static std::string path(uint64_t key);

    // The cached mesh, or nothing. `problem` tells why a file that exists was not used
    // ("truncated", "checksum mismatch", ...) and stays empty when there simply is no file.
    static std::optional<NavMeshData> load(uint64_t key, std::string& problem);
    // Writes the mesh (atomically: a temporary file renamed over the old one). Returns false,
    // with `problem` set, when the folder or file cannot be written.
    static bool save(uint64_t key, const NavMeshData& mesh, std::string& problem);
};

}  // namespace platform::nav
