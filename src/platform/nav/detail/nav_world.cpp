/*
 * Loads baked tiles into a Detour mesh and answers point, path and crowd questions about it. init
 * has to succeed before the rest is used: it fills the mesh and then binds the query to it, and
 * createCrowd builds on that same mesh. path and nearest share the query and one filter, and
 * nearest also keeps its last answer. The free functions at the end read a crowd agent's state for
 * NavAgent.
 */
#include "platform/nav/detail/nav_world.h"

#include <cstring>

namespace platform::nav {

std::string NavWorld::init(NavMeshData& data) {
    NavMeshData mesh = std::move(data);
    // The move empties the tile list but leaves the plain numbers behind, so the caller's struct
    // is reset outright.
    data = {};
    // The remembered answer holds a polygon reference of the old mesh, which means nothing in the
    // new one.
    lastNearest_ = {};
    mesh_.reset(dtAllocNavMesh());
    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset();
    crowdCapacity_ = 0;
    if (!mesh_ || !query_) return "out of memory";
    dtNavMeshParams params{};
    std::memcpy(params.orig, mesh.origin, sizeof params.orig);
    params.tileWidth = params.tileHeight = mesh.tileSize;
    params.maxTiles = mesh.maxTiles;
    params.maxPolys = mesh.maxPolys;
    if (dtStatusFailed(mesh_->init(&params))) return "the tile grid was refused";
    int index = 0;
    for (auto& tile : mesh.tiles) {
        ++index;
        // Detour keeps pointers into the tile, so it gets a buffer of its own to free.
        auto* buffer = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
        if (!buffer) return "out of memory";
        std::memcpy(buffer, tile.data(), tile.size());
        // On success the mesh owns the buffer and frees it with the tile; on failure it is still
        // ours, hence the dtFree below.
        dtStatus status = mesh_->addTile(buffer, int(tile.size()), DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusFailed(status)) {
            dtFree(buffer);
            std::string why =
                dtStatusDetail(status, DT_WRONG_MAGIC) || dtStatusDetail(status, DT_WRONG_VERSION)
                    ? "wrong magic or version"
                    : "rejected";
            return "tile " + std::to_string(index) + " of " + std::to_string(mesh.tiles.size()) +
                   ": " + why;
        }
    }
    if (dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) return "the query could not start";
    // A polygon passes when at least one of its flags is set; one whose flags are all zero is shut
    // out.
    filter_.setIncludeFlags(0xffff);
    filter_.setExcludeFlags(0);
    return {};
}

bool NavWorld::path(Vec3 from, Vec3 to, Vec3 halfExtents, int maxCorners, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!query_ || maxCorners < 1) return false;
    const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    auto snap = [&](Vec3 p, float out[3], dtPolyRef& ref) {
        const float at[3] = {p.x, p.y, p.z};
        // Detour reports success even when the box holds no polygon, so the reference has to be
        // checked too.
        return !dtStatusFailed(query_->findNearestPoly(at, extents, &filter_, &ref, out)) && ref != 0;
    };
    float start[3], end[3];
    dtPolyRef startRef = 0, endRef = 0;
    if (!snap(from, start, startRef) || !snap(to, end, endRef)) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int polyCount = 0;
    // Running out of nodes or of room in polys still counts as success and yields the stretch
    // found so far, whose last polygon is then not endRef.
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter_, polys, &polyCount, kMaxPolys)) ||
        polyCount == 0)
        return false;
    // A partial path ends at the polygon nearest the goal: walk to the nearest point of it.
    float last[3] = {end[0], end[1], end[2]};
    if (polys[polyCount - 1] != endRef) query_->closestPointOnPoly(polys[polyCount - 1], end, last, nullptr);
    std::vector<float> points(static_cast<size_t>(maxCorners) * 3);
    std::vector<unsigned char> flags(static_cast<size_t>(maxCorners));
    std::vector<dtPolyRef> refs(static_cast<size_t>(maxCorners));
    int count = 0;
    // The first corner is the snapped start itself. If there are more corners than room, the call
    // still succeeds and gives the first maxCorners of them.
    if (dtStatusFailed(query_->findStraightPath(start, last, polys, polyCount, points.data(), flags.data(),
                                                refs.data(), &count, maxCorners)))
        return false;
    for (int i = 0; i < count; ++i) corners.push_back(toVec3(&points[size_t(i) * 3]));
    return !corners.empty();
}

bool NavWorld::nearest(Vec3 p, Vec3 halfExtents, Vec3& point, dtPolyRef& ref) const {
    if (!query_) return false;
    NearestAnswer& last = lastNearest_;
    // Exact comparison: a target that moved at all is searched again. Misses are remembered as
    // well, with found false.
    if (!last.valid || !(last.p == p) || !(last.halfExtents == halfExtents)) {
        const float center[3] = {p.x, p.y, p.z};
        const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        float found[3];
        dtPolyRef foundRef = 0;
        dtStatus status = query_->findNearestPoly(center, extents, &filter_, &foundRef, found);
        last = {p,   halfExtents, toVec3(found), foundRef, !dtStatusFailed(status) && foundRef != 0,
                true};
    }
    ref = last.ref;
    point = last.point;
    return last.found;
}

bool NavWorld::createCrowd(int capacity, float maxRadius) {
    crowd_.reset(dtAllocCrowd());
    // Stays 0 until the crowd is ready, so the capacity never promises agents while crowd() is
    // null.
    crowdCapacity_ = 0;
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.get())) {
        crowd_.reset();
        return false;
    }
    // Adaptive sampling, modest quality: enough to steer round each other in streets.
    dtObstacleAvoidanceParams avoidance{};
    avoidance.velBias = 0.5f;
    avoidance.weightDesVel = 2.0f;
    avoidance.weightCurVel = 0.75f;
    avoidance.weightSide = 0.75f;
    avoidance.weightToi = 2.5f;
    avoidance.horizTime = 2.5f;
    avoidance.gridSize = 33;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &avoidance);
    crowdCapacity_ = capacity;
    return true;
}

bool isPathPending(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Adds up the legs: from (0,0,0) with corners (3,0,0) and (3,0,4) metres becomes 3 + 4 = 7. It is
// filled in on a false return too, and remainingDistance builds on that partial sum.
bool cornerDistance(const dtCrowdAgent& ag, float& metres) {
    metres = 0;
    Vec3 from = toVec3(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        Vec3 corner = toVec3(&ag.cornerVerts[i * 3]);
        metres += distance(from, corner);
        from = corner;
    }
    return ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
}

}  // namespace platform::nav
