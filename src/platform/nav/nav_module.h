#pragma once
// The navigation service of the engine: the scene's navigation mesh and the crowd of NavAgents.
//
// In a scene's first frame, once its start hooks have run (sceneSetUp: the game's set-up has
// switched its barricades and props on or off by then), the module gathers the scene's static
// walkable geometry with its geometry collector, takes the bake settings from the scene's
// NavSettings, and loads the matching mesh from the cache (nav_cache.h) or bakes it with Recast
// and caches it. Then the enabled agents join the crowd. A scene without walkable geometry
// simply has no mesh.
//
// Static walkable geometry, by default (collectNavSurfaces): the box of every enabled NavSurface
// on an object that is active in the hierarchy, as placed at set-up. The other collector,
// collectStaticBoxColliders, takes the scene's static box colliders instead (enabled,
// not triggers, no Rigidbody on the object or an ancestor); switch with setGeometryCollector.
//
// Once a frame (afterRoutines, after frame hooks and routines) it hands new destinations to the
// crowd, advances the crowd by the frame's scaled time and moves the agents' objects. A time scale
// of 0 freezes every agent.
//
// Path searches: the crowd serves about 100 search steps per frame in all, so re-asking every
// frame would starve long searches. An agent therefore searches again only when its destination
// moved more than kReplanDistance from where its last search went (smaller moves slide the end
// of the path along the mesh), at most once per kMinRequestInterval, and while at most
// kMaxReplansInFlight such searches are under way; the others keep walking their current path.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/module.h"
#include "platform/math/math.h"

namespace platform::scene {
class Scene;
}

namespace platform::nav {

class NavAgent;
class NavGeometry;
class NavWorld;
struct NavBakeConfig;
struct NavMeshData;

class NavModule : public core::Module {
public:
    using GeometryCollector = std::function<void(scene::Scene&, NavGeometry&)>;

    static constexpr float kReplanDistance = 3.0f;      // metres
    static constexpr float kMinRequestInterval = 0.5f;  // seconds of game time
    static constexpr int kMaxReplansInFlight = 4;

    NavModule();
    ~NavModule() override;
    NavModule(const NavModule&) = delete;
    NavModule& operator=(const NavModule&) = delete;

    // The module of the current engine, or nullptr.
    static NavModule* current();

    const char* name() const override { return "navigation"; }
    void sceneStarted(scene::Scene& scene) override;
    void sceneSetUp(scene::Scene& scene) override;
    void sceneUnloading(scene::Scene& scene) override;
    void afterRoutines(float seconds) override;
    // Frees the kept mesh (keepLastMesh) and logs its size.
    void lowMemory() override;

    // Keeps the last mesh loaded or baked in memory, so that the same scene loaded again (a
    // replay) takes it from there instead of reading and checking the cache file. Off by
    // default: the cache file is then read on every load.
    void keepLastMesh(bool on);
    bool holdsKeptMesh() const;

    // Replaces the geometry collector for the next scene start (nullptr restores the default).
    void setGeometryCollector(GeometryCollector collector);
    static void collectNavSurfaces(scene::Scene& scene, NavGeometry& out);
    static void collectStaticBoxColliders(scene::Scene& scene, NavGeometry& out);

    bool hasMesh() const;
    // The point of the mesh nearest `position` within `halfExtents` (metres); false when none.
    bool nearestPoint(Vec3 position, Vec3& onMesh, Vec3 halfExtents = {2, 4, 2}) const;
    // The corners of the shortest walk on the mesh from `from` toward `to`, ending at `to` or,
    // when it cannot be reached, as near to it as the mesh goes; at most `maxCorners`. False
    // when there is no mesh or an end is farther than `halfExtents` from it.
    bool findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, Vec3 halfExtents = {2, 4, 2},
                  int maxCorners = 32) const;
    // Why the current scene has no mesh ("" when it has one or has no walkable geometry).
    const std::string& lastError() const { return lastError_; }

    // Counters since the module was made: meshes baked, meshes taken from the cache.
    int bakeCount() const { return bakes_; }
    int cacheLoadCount() const { return cacheLoads_; }
    // Agents currently in the crowd.
    int crowdAgentCount() const;
    void countLive(core::LiveCounts& counts) const override;

    // Agents call these from their enable and disable hooks.
    void attach(NavAgent& agent);
    void detach(NavAgent& agent);
    // The Detour state (navigation code only); nullptr without a mesh.
    NavWorld* world() const { return world_.get(); }

private:
    bool loadOrBake(scene::Scene& scene);
    bool tryKept(uint64_t key);
    void keep(uint64_t key, const NavMeshData& mesh);
    bool tryCache(uint64_t key, const std::string& sceneName);
    bool bakeAndCache(const NavGeometry& geometry, const NavBakeConfig& config, uint64_t key,
                      const std::string& sceneName);
    bool addToCrowd(NavAgent& agent);
    void removeFromCrowd(NavAgent& agent);
    bool growCrowd();
    void syncParameters(NavAgent& agent);
    void handleDestination(NavAgent& agent, std::vector<NavAgent*>& replans, int& inFlight);
    void requestPath(NavAgent& agent);
    void issueReplans(std::vector<NavAgent*>& replans, int inFlight);
    void moveObject(NavAgent& agent, float seconds);

    GeometryCollector collector_;
    std::unique_ptr<NavWorld> world_;
    std::vector<NavAgent*> attached_;  // enabled agents, in or out of the crowd
    std::string lastError_;
    int bakes_ = 0;
    int cacheLoads_ = 0;
    float time_ = 0;  // game seconds the crowd has run
    bool keepLastMesh_ = false;
    uint64_t keptKey_ = 0;
    std::unique_ptr<NavMeshData> kept_;
};

// Registers NavSettings, NavSurface and NavAgent with the type registry; call once before
// scenes load.
void registerNavComponents();

}  // namespace platform::nav
