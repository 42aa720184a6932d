/*
 * Bakes triangles and boxes into a tiled Detour navigation mesh, using Recast for each tile.
 * bake() checks the grid size and prepares the shared input once; worker threads then take tiles
 * from a counter and run each from voxels through regions, outlines and polygons to a packed byte
 * block. The shared input is not changed once the threads start, and each tile writes only its own
 * result slot, so no lock is needed. After the threads are joined, results are gathered in tile
 * order: tiles without walkable ground are left out, and an error in one tile rejects the whole
 * mesh.
 */
#include "platform/nav/detail/nav_mesh_baker.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/nav/nav_geometry.h"

namespace platform::nav {

namespace {

// Polygon flag every walkable polygon gets; the query filters include it.
constexpr unsigned short kWalkableFlag = 1;
// Counts the calling thread, which bakes tiles too.
constexpr int kMaxBakeThreads = 8;

// Recast objects must go back through their own rcFree function, not delete. With one overload for
// each type, the early returns in bakeTile() release whatever has been built so far.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

struct Rect {
    float minX, minZ, maxX, maxZ;
    // Edges count as overlap, so a vertical triangle, whose footprint may have no width, is still
    // found.
    bool overlaps(const Rect& o) const {
        return minX <= o.maxX && o.minX <= maxX && minZ <= o.maxZ && o.minZ <= maxZ;
    }
};

// What every tile shares: the input with per-box and per-triangle footprints, and the grid.
struct BakeInput {
    // Borrowed from the caller of bake(), which joins its threads before returning.
    const NavGeometry* geometry = nullptr;
    NavBakeConfig config;
    rcConfig base{};  // per-tile settings; bounds are filled in per tile
    float bmin[3], bmax[3];
    int tilesX = 0, tilesZ = 0;
    // Most polygons one tile may hold, set by the bits the tile index leaves free.
    int maxPolys = 0;
    std::vector<Rect> triangleRects;
    std::vector<Rect> boxRects;
    // Runs parallel to boxRects and boxSolid; a box that is not solid holds an identity here that
    // must not be used.
    std::vector<Mat4> boxToLocal;
    std::vector<bool> boxSolid;
};

// Converts agent sizes to whole voxels, rounding against the agent: height and radius go up, climb
// goes down. With cells 0.25 high, a height of 1.8 is 7.2 and becomes 8, while a climb of 0.4 is
// 1.6 and becomes 1.
rcConfig makeBaseConfig(const NavBakeConfig& c) {
    rcConfig cfg{};
    cfg.cs = c.cellSize;
    cfg.ch = c.cellHeight;
    cfg.walkableSlopeAngle = c.agentMaxSlope;
    cfg.walkableHeight = int(std::ceil(c.agentHeight / c.cellHeight));
    cfg.walkableClimb = int(std::floor(c.agentClimb / c.cellHeight));
    cfg.walkableRadius = int(std::ceil(c.agentRadius / c.cellSize));
    cfg.maxEdgeLen = int(12.0f / c.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Region areas count cells, not scene units: 64 cells of size 0.25 cover 4 square units.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = c.cellSize * 6.0f;
    cfg.detailSampleMaxError = c.cellHeight;
    cfg.tileSize = NavMeshBaker::kTileCells;
    cfg.borderSize = cfg.walkableRadius + 3;  // so that tiles erode and join like one mesh
    // The border lies on both sides: a radius of 2 cells makes it 5, so the grid is 10 cells wider
    // than the tile.
    cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
    return cfg;
}

// Needs at least one point, since the first one seeds the rectangle.
Rect footprint(const Vec3* points, int count) {
    Rect r{points[0].x, points[0].z, points[0].x, points[0].z};
    for (int i = 1; i < count; ++i) {
        r.minX = std::min(r.minX, points[i].x);
        r.maxX = std::max(r.maxX, points[i].x);
        r.minZ = std::min(r.minZ, points[i].z);
        r.maxZ = std::max(r.maxZ, points[i].z);
    }
    return r;
}

// Fills the per-triangle and per-box lists in input order, so entry i of triangleRects belongs to
// the three indices starting at i * 3. rasterize() relies on that.
void prepareFootprints(BakeInput& in) {
    const std::vector<float>& v = in.geometry->vertices();
    const std::vector<int>& t = in.geometry->triangles();
    auto vertex = [&v](int i) {
        return Vec3{v[size_t(i) * 3], v[size_t(i) * 3 + 1], v[size_t(i) * 3 + 2]};
    };
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vec3 p[3] = {vertex(t[i]), vertex(t[i + 1]), vertex(t[i + 2])};
        in.triangleRects.push_back(footprint(p, 3));
    }
    for (const Mat4& box : in.geometry->boxes()) {
        Vec3 corners[8];
        // The bits of `i` pick the side on each axis of a unit cube centred on the origin: i = 5
        // sets bits 0 and 2, giving (+0.5, -0.5, +0.5).
        for (int i = 0; i < 8; ++i)
            corners[i] = box.transformPoint(
                {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        in.boxRects.push_back(footprint(corners, 8));
        Vec3 ax = box.transformDirection(Vec3::right()), ay = box.transformDirection(Vec3::up());
        Vec3 az = box.transformDirection(Vec3::forward());
        // The triple product is the box's signed volume, and the absolute value lets mirrored
        // boxes pass. At zero the matrix has no inverse.
        bool solid = std::abs(dot(cross(ax, ay), az)) > 1e-9f;  // a flat box has no inside
        in.boxSolid.push_back(solid);
        in.boxToLocal.push_back(solid ? box.inverse() : Mat4{});
    }
}

// The vertical extent of a solid box along the line x = px, z = pz, or false when the line misses.
bool verticalExtent(const Mat4& toLocal, float px, float pz, float& ymin, float& ymax) {
    // The line starts at y = 0 and its direction is one world unit up, left unnormalized in box
    // space, so the parameters below are world heights. A box 4 high centred at y = 3 gives
    // origin.y = -0.75 and dir.y = 0.25, hence 1 and 5.
    Vec3 origin = toLocal.transformPoint({px, 0, pz});
    Vec3 dir = toLocal.transformDirection(Vec3::up());
    float lo = -1e30f, hi = 1e30f;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
    for (int axis = 0; axis < 3; ++axis) {
        // The line runs parallel to this pair of faces: it either misses the box outright or this
        // axis sets no limit.
        if (std::abs(d[axis]) < 1e-12f) {
            if (std::abs(o[axis]) > 0.5f) return false;
            continue;
        }
        float t0 = (-0.5f - o[axis]) / d[axis], t1 = (0.5f - o[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        // The line is inside the box only where it is between all three pairs of faces, so the
        // intervals are intersected.
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    if (lo >= hi) return false;
    ymin = lo;
    ymax = hi;
    return true;
}

// Rasterising only the faces of a box leaves open air inside it, and the ground under a
// building would pass as walkable. Fill each column inside the box with solid, unwalkable
// voxels up to just under its top face, which keeps that face's own walkable flag.
void fillSolidBoxes(rcContext& ctx, const BakeInput& in, const rcConfig& cfg, const Rect& tile,
                    rcHeightfield& hf) {
    const float ics = 1.0f / cfg.cs, ich = 1.0f / cfg.ch;
    for (size_t b = 0; b < in.boxRects.size(); ++b) {
        const Rect& r = in.boxRects[b];
        if (!in.boxSolid[b] || !r.overlaps(tile)) continue;
        // The footprint is clamped to this tile's grid, border included, because a box may reach
        // far beyond it.
        int x0 = std::max(0, int((r.minX - cfg.bmin[0]) * ics));
        int x1 = std::min(cfg.width - 1, int((r.maxX - cfg.bmin[0]) * ics));
        int z0 = std::max(0, int((r.minZ - cfg.bmin[2]) * ics));
        int z1 = std::min(cfg.height - 1, int((r.maxZ - cfg.bmin[2]) * ics));
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // Columns are tested at their centre, so a cell the box covers only at a corner is
                // not filled.
                float px = cfg.bmin[0] + (float(x) + 0.5f) * cfg.cs;
                float pz = cfg.bmin[2] + (float(z) + 0.5f) * cfg.cs;
                float ymin, ymax;
                if (!verticalExtent(in.boxToLocal[b], px, pz, ymin, ymax)) continue;
                // Heights become voxel steps above the tile's floor. Flooring the top keeps the
                // fill from rising above the top face: a roof at 5.3 steps fills up to 5.
                int smin = std::max(0, int(std::floor((ymin - cfg.bmin[1]) * ich)));
                int smax =
                    std::min(int(RC_SPAN_MAX_HEIGHT), int(std::floor((ymax - cfg.bmin[1]) * ich)));
                // A box lying within a single voxel step has nothing to fill between its faces.
                if (smax <= smin) continue;
                rcAddSpan(&ctx, hf, x, z, (unsigned short)smin, (unsigned short)smax, RC_NULL_AREA,
                          cfg.walkableClimb);
            }
        }
    }
}

// A non-empty `error` means the tile failed; both members empty means it has no walkable ground,
// which is not a failure.
struct TileResult {
    std::vector<unsigned char> data;
    std::string error;
};

// Rasterises the triangles over this tile and fills the boxes. Returns false when Recast runs out
// of memory; `empty` tells that no geometry reaches the tile.
bool rasterize(rcContext& ctx, const BakeInput& in, const rcConfig& cfg, const Rect& tile,
               rcHeightfield& hf, bool& empty) {
    const std::vector<float>& verts = in.geometry->vertices();
    const std::vector<int>& allTris = in.geometry->triangles();
    std::vector<int> tris;
    // Only indices are picked out; they still point into the full vertex array, so no vertices
    // need copying or renumbering.
    for (size_t i = 0; i < in.triangleRects.size(); ++i)
        if (in.triangleRects[i].overlaps(tile))
            tris.insert(tris.end(), allTris.begin() + long(i * 3),
                        allTris.begin() + long(i * 3 + 3));
    // Triangles alone decide this: with none over the tile, the box fill is skipped as well.
    empty = tris.empty();
    if (empty) return true;
    int nverts = int(verts.size() / 3), ntris = int(tris.size() / 3);
    // Starts as unwalkable, and the call below marks only triangles within the slope limit. Steep
    // ones are still rasterised, so they block the way as walls.
    std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, hf,
                              cfg.walkableClimb))
        return false;
    fillSolidBoxes(ctx, in, cfg, tile, hf);
    return true;
}

// Returns an empty string on success and an error text otherwise; `out` is written only on
// success.
std::string packTile(const BakeInput& in, int tx, int tz, const rcPolyMesh& polys,
                     const rcPolyMeshDetail& detail, std::vector<unsigned char>& out) {
    if (polys.npolys > in.maxPolys) return "too many polygons in one tile (raise cellSize)";
    // Query filters select polygons by flags, so each walkable one must get its flag before the
    // arrays are packed.
    for (int i = 0; i < polys.npolys; ++i)
        polys.flags[i] = polys.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    dtNavMeshCreateParams params{};
    params.verts = polys.verts;
    params.vertCount = polys.nverts;
    params.polys = polys.polys;
    params.polyAreas = polys.areas;
    params.polyFlags = polys.flags;
    params.polyCount = polys.npolys;
    params.nvp = polys.nvp;
    params.detailMeshes = detail.meshes;
    params.detailVerts = detail.verts;
    params.detailVertsCount = detail.nverts;
    params.detailTris = detail.tris;
    params.detailTriCount = detail.ntris;
    // Detour takes these in world units, unlike the voxel counts in rcConfig.
    params.walkableHeight = in.config.agentHeight;
    params.walkableRadius = in.config.agentRadius;
    params.walkableClimb = in.config.agentClimb;
    params.tileX = tx;
    // Detour's second tile coordinate runs along world z.
    params.tileY = tz;
    std::copy(polys.bmin, polys.bmin + 3, params.bmin);
    std::copy(polys.bmax, polys.bmax + 3, params.bmax);
    params.cs = polys.cs;
    params.ch = polys.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return "packing the navigation data failed";
    // The block belongs to Detour's allocator, so it is copied out and then released with dtFree.
    out.assign(data, data + size);
    dtFree(data);
    return {};
}

TileResult bakeTile(const BakeInput& in, int tx, int tz) {
    TileResult out;
    rcConfig cfg = in.base;
    float tileWorld = float(cfg.tileSize) * cfg.cs, border = float(cfg.borderSize) * cfg.cs;
    // Tiles widen by the border in x and z but span the full height. With tiles 10 wide, a border
    // of 1 and a grid starting at 0, tile 1 covers 9 to 21.
    cfg.bmin[0] = in.bmin[0] + float(tx) * tileWorld - border;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + float(tz) * tileWorld - border;
    cfg.bmax[0] = in.bmin[0] + float(tx + 1) * tileWorld + border;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = in.bmin[2] + float(tz + 1) * tileWorld + border;
    Rect tile{cfg.bmin[0], cfg.bmin[2], cfg.bmax[0], cfg.bmax[2]};

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
        out.error = "out of memory for the voxel grid";
        return out;
    }
    bool empty = false;
    if (!rasterize(ctx, in, cfg, tile, *solid, empty)) {
        out.error = "out of memory while rasterising";
        return out;
    }
    if (empty) return out;
    // The first filter can turn spans walkable and the next two only take that away, so it runs
    // first. All three come before compaction, which keeps only walkable spans.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "building the compact heightfield failed";
        return out;
    }
    // The later steps work from the compact field, so the voxel grid is freed now to hold down
    // memory while several tiles bake at once.
    solid.reset();
    // Erosion comes first so that regions leave out ground closer to an obstacle than the agent's
    // radius; the regions are then grown from the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
        out.error = "partitioning the walkable area failed";
        return out;
    }
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        out.error = "tracing the walkable outlines failed";
        return out;
    }
    if (contours->nconts == 0) return out;  // nothing walkable here
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) {
        out.error = "building polygons failed";
        return out;
    }
    if (polys->npolys == 0) return out;
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Heights are sampled from the compact field, which must therefore outlive the polygon step.
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *chf, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        out.error = "building the height detail failed";
        return out;
    }
    out.error = packTile(in, tx, tz, *polys, *detail, out.data);
    return out;
}

// Smallest number of bits whose range holds `v` values: 1 gives 0, 5 gives 3 and 8 gives 3.
int ceilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

std::string sizeError(int width, int height, float cellSize) {
    return "the walkable area is " + std::to_string(width) + " x " + std::to_string(height) +
           " cells at cell size " + std::to_string(cellSize) + "; expected at most " +
           std::to_string(NavMeshBaker::kMaxCells) + " cells (raise cellSize)";
}

}  // namespace

NavBakeResult NavMeshBaker::bake(const NavGeometry& geometry, const NavBakeConfig& config) {
    NavBakeResult out;
    if (geometry.empty()) {
        out.error = "no walkable geometry";
        return out;
    }
    BakeInput in;
    in.geometry = &geometry;
    in.config = config;
    in.base = makeBaseConfig(config);
    Vec3 lo = geometry.boundsMin(), hi = geometry.boundsMax();
    // Room above the highest roof so that agents standing on it keep their clearance.
    float bmin[3] = {lo.x, lo.y, lo.z}, bmax[3] = {hi.x, hi.y + config.agentHeight, hi.z};
    std::copy(bmin, bmin + 3, in.bmin);
    std::copy(bmax, bmax + 3, in.bmax);
    int gridW = 0, gridH = 0;
    rcCalcGridSize(in.bmin, in.bmax, config.cellSize, &gridW, &gridH);
    // Widened before multiplying, because the product of two large int sizes could overflow and
    // slip under the limit.
    if (gridW <= 0 || gridH <= 0 || (long long)gridW * gridH > kMaxCells) {
        out.error = sizeError(gridW, gridH, config.cellSize);
        return out;
    }
    // Rounds up, so a partly filled last row or column still gets a tile.
    in.tilesX = (gridW + kTileCells - 1) / kTileCells;
    in.tilesZ = (gridH + kTileCells - 1) / kTileCells;
    // Detour packs tile and polygon indices into 22 bits of a 32-bit reference.
    int tileBits = ceilLog2(unsigned(in.tilesX * in.tilesZ));
    // More than 14 tile bits would leave fewer than 256 polygons for each tile. For 100 tiles the
    // index takes 7 bits, leaving 15, or 32768 polygons.
    if (tileBits > 14) {
        out.error = sizeError(gridW, gridH, config.cellSize);
        return out;
    }
    in.maxPolys = 1 << (22 - tileBits);
    // Must finish before the threads start, since they read these lists without locking.
    prepareFootprints(in);

    int count = in.tilesX * in.tilesZ;
    // Sized up front so that workers can assign to their slots without the vector moving.
    std::vector<TileResult> results(static_cast<size_t>(count));
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one thread only. Indices run along x first: with
        // 4 tiles in x, index 6 is tile 2,1.
        for (int i = next++; i < count; i = next++)
            results[size_t(i)] = bakeTile(in, i % in.tilesX, i / in.tilesX);
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp raises it to 1 and
    // never starts more threads than tiles.
    int threads =
        std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(count, kMaxBakeThreads));
    std::vector<std::thread> pool;
    try {
        // Starts at 1 because the calling thread is the remaining worker, so the bake completes
        // even if no helper starts.
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers than hoped (thread limit reached): the ones running share the tiles.
    }
    work();
    // The workers hold references to locals of this function, so they must all end before the
    // results are read or the function returns.
    for (auto& t : pool) t.join();

    for (int i = 0; i < count; ++i) {
        TileResult& r = results[size_t(i)];
        if (!r.error.empty()) {
            out.error = "tile " + std::to_string(i % in.tilesX) + "," +
                        std::to_string(i / in.tilesX) + ": " + r.error;
            // Drops the tiles already gathered, so a failed bake does not return part of a mesh.
            out.mesh = {};
            return out;
        }
        if (!r.data.empty()) out.mesh.tiles.push_back(std::move(r.data));
    }
    if (out.mesh.tiles.empty()) {
        out.error = "no walkable area is left after eroding by agentRadius";
        return out;
    }
    // The origin is the grid's corner without any border, the point tile positions are counted
    // from.
    std::copy(in.bmin, in.bmin + 3, out.mesh.origin);
    out.mesh.tileSize = float(kTileCells) * config.cellSize;
    // Counts the whole grid, empty tiles included, to match the tile bits from which maxPolys was
    // derived.
    out.mesh.maxTiles = count;
    out.mesh.maxPolys = in.maxPolys;
    return out;
}

}  // namespace platform::nav
