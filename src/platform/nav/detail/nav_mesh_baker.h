#pragma once
// Bakes Detour navigation data from solid boxes with Recast: square tiles, baked in parallel.
// Used by NavModule when a scene starts and by the benchmarks.

#include <string>
#include <vector>

namespace platform::nav {

class NavGeometry;

// Agent and voxel sizes in metres, slope in degrees (as NavSettings holds them).
struct NavBakeConfig {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.3f;
    float cellHeight = 0.2f;
};

// Everything dtNavMesh needs: the tile grid (as dtNavMeshParams) and the tiles' data.
struct NavMeshData {
    float origin[3] = {0, 0, 0};
    float tileSize = 0;  // metres
    int maxTiles = 0;
    int maxPolys = 0;                               // per tile
    std::vector<std::vector<unsigned char>> tiles;  // Detour tile data; empty tiles left out
};

struct NavBakeResult {
    NavMeshData mesh;
    std::string error;  // why there is no mesh; empty on success
};

class NavMeshBaker {
public:
    // Tile edge in cells.
    static constexpr int kTileCells = 128;
    // Voxel grids above this many cells are refused (a mistyped cell size would eat memory).
    static constexpr long long kMaxCells = 8192LL * 8192LL;
    // Bumped whenever the bake's output for the same input changes; part of the cache key.
    static constexpr int kFormatVersion = 1;

    // Returns the mesh, or an error such as "the walkable area is 9000 x 9000 cells at cell
    // size 0.05; expected at most 67108864 cells (raise cellSize)" when nothing can be baked.
    static NavBakeResult bake(const NavGeometry& geometry, const NavBakeConfig& config);
};

}  // namespace platform::nav
