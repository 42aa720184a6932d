#pragma once
// The Detour side of navigation for one scene: the mesh, a query object and the crowd.
// Owned by NavModule; lives from the bake (or cache load) until the scene unloads.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <vector>

#include <memory>
#include <string>

#include "platform/math/math.h"
#include "platform/nav/detail/nav_mesh_baker.h"

namespace platform::nav {

struct DetourDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

class NavWorld {
public:
    // Search nodes of the world's own query (nearest points, target tracking).
    static constexpr int kQueryNodes = 2048;

    // Hands the tiles to Detour, which checks each one. "" on success, else what Detour refused
    // ("tile 3 of 36: wrong magic or version"). `mesh` is emptied either way.
    std::string init(NavMeshData& mesh);

    // The nearest point on the mesh within `halfExtents` (metres) of `p`; false when none.
    // Remembers the last answer: every chaser of one target asks the same question each frame.
    bool nearest(Vec3 p, Vec3 halfExtents, Vec3& point, dtPolyRef& ref) const;

    // The corners of the shortest walk on the mesh from `from` to `to` (each snapped to the mesh
    // within `halfExtents`), the last being `to`'s point or, when `to` cannot be reached, the
    // nearest the mesh comes to it; at most `maxCorners`. False when either end is off the mesh.
    bool path(Vec3 from, Vec3 to, Vec3 halfExtents, int maxCorners, std::vector<Vec3>& corners) const;

    // (Re)creates the crowd for up to `capacity` agents no wider than `maxRadius`; every agent
    // in an old crowd is dropped. Returns false when Detour cannot allocate it.
    bool createCrowd(int capacity, float maxRadius);
    int crowdCapacity() const { return crowdCapacity_; }

    dtNavMesh& mesh() const { return *mesh_; }
    dtNavMeshQuery& query() const { return *query_; }
    dtCrowd* crowd() const { return crowd_.get(); }
    const dtQueryFilter& filter() const { return filter_; }

private:
    std::unique_ptr<dtNavMesh, DetourDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, DetourDeleter> query_;
    std::unique_ptr<dtCrowd, DetourDeleter> crowd_;
    dtQueryFilter filter_;
    int crowdCapacity_ = 0;
    struct NearestAnswer {
        Vec3 p, halfExtents, point;
        dtPolyRef ref = 0;
        bool found = false;
        bool valid = false;
    };
    mutable NearestAnswer lastNearest_;
};

inline Vec3 toVec3(const float* p) {
    return {p[0], p[1], p[2]};
}

// True while the crowd is searching a path for this agent.
bool isPathPending(const dtCrowdAgent& agent);
// Distance from the agent along its next corners; false when they stop short of the path's end.
bool cornerDistance(const dtCrowdAgent& agent, float& metres);

}  // namespace platform::nav
