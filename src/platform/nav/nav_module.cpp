/*
 * Builds a scene's navigation mesh and crowd, and copies the crowd's movement back to the agents'
 * objects. sceneStarted drops the old world, sceneSetUp gets a mesh from memory, cache or bake and
 * fills the crowd, and afterRoutines then steps it. The link between an agent and the crowd is
 * crowdIndex_: -1 means outside it, and an index holds only for the current crowd, so code that
 * replaces the world or crowd resets the indices too. attached_ outlives worlds, which lets agents
 * wait there until a mesh exists.
 */
#include "platform/nav/nav_module.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/services.h"
#include "platform/nav/detail/nav_world.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_cache.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_settings.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "platform/math/portable_math.h"

namespace platform::nav {

// Detour's references grow to 64 bits when it is built with DT_POLYREF64; the build then stops
// here instead of cutting references short.
static_assert(sizeof(dtPolyRef) == sizeof(uint32_t),
              "NavAgent keeps polygon references in 32 bits");

namespace {

constexpr int kMinCrowdCapacity = 64;
// How close the slid end of a path must come to the destination to count as reaching it, m.
constexpr float kReachTolerance = 0.1f;
// Half extents: the search box around a point is 4 m wide and deep and 8 m high.
const Vec3 kPlacementExtents{2, 4, 2};

// True only for a finished search whose corridor ends on the target's own polygon. A partial path
// ends elsewhere, so sliding its end would not bring it to the destination.
bool reachesTarget(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_VALID && !ag.partial &&
           ag.corridor.getLastPoly() == ag.targetRef;
}

// Height is left out because a point on the mesh can lie a little above or below the requested
// one.
float horizontalDistance(Vec3 a, Vec3 b) {
    return portable::hypot(a.x - b.x, a.z - b.z);
}

// Depth first, an object before its children, so the first match in scene order wins. The
// component's enabled flag is not looked at.
NavSettings* findSettings(const scene::Object& o) {
    if (auto* s = o.getComponent<NavSettings>()) return s;
    for (auto& child : o.children())
        if (auto* s = findSettings(*child)) return s;
    return nullptr;
}

NavSettings* findSettings(const scene::Scene& scene) {
    for (auto& root : scene.roots())
        if (auto* s = findSettings(*root)) return s;
    return nullptr;
}

// The top speed that still lets the agent brake to a halt at its stopping distance.
float brakingSpeed(const NavAgent& a, const dtCrowdAgent& ag) {
    // From v² = 2·a·d: with acceleration 8 and 1 m of room the limit is sqrt(2 · 8 · 1) = 4 m/s.
    // Inside the stopping distance room is 0, and so is the speed. Without a corner distance there
    // is nothing to brake for, so full speed applies.
    float remaining;
    if (!cornerDistance(ag, remaining)) return a.speed;
    float room = std::max(0.0f, remaining - a.stoppingDistance);
    // With zero acceleration the root would be 0 at any distance and with a negative one NaN, so
    // the agent gets full speed until no room is left.
    if (a.acceleration <= 0) return room > 0 ? a.speed : 0.0f;
    return std::min(a.speed, std::sqrt(2.0f * a.acceleration * room));
}

dtCrowdAgentParams crowdParams(const NavAgent& a, float maxSpeed) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = maxSpeed;
    // Neighbours within 8 radii: 4 m for a person, enough to steer at running speed.
    p.collisionQueryRange = a.radius * 8.0f;
    // 15 radii, so 7.5 m for a radius of 0.5.
    p.pathOptimizationRange = a.radius * 15.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavAgent*>(&a);
    return p;
}

// Compares the fields that crowdParams derives from the agent. The weight, flags and types are the
// same constants for every agent, so a field made variable there must be added here.
bool sameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
           a.pathOptimizationRange == b.pathOptimizationRange && a.userData == b.userData;
}

// Moves the end of the agent's path to `destination` along the mesh; true when it got there.
bool slideTarget(NavWorld& world, dtCrowdAgent& ag, Vec3 destination) {
    const float target[3] = {destination.x, destination.y, destination.z};
    // The move follows the surface and stops at its borders, so it can succeed and still end short
    // of the destination; the distance check at the end tells the two apart.
    if (!ag.corridor.moveTargetPosition(target, &world.query(), &world.filter())) return false;
    // The target must follow the corridor's new end, or reachesTarget would compare the last
    // polygon with an outdated reference and call the path incomplete.
    ag.targetRef = ag.corridor.getLastPoly();
    dtVcopy(ag.targetPos, ag.corridor.getTarget());
    return horizontalDistance(toVec3(ag.targetPos), destination) <= kReachTolerance;
}

}  // namespace

NavModule::NavModule() = default;

// Agents can outlive the module, so their back pointers are cleared here.
NavModule::~NavModule() {
    for (NavAgent* a : attached_) {
        a->module_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

NavModule* NavModule::current() { return core::findModule<NavModule>(); }

void NavModule::setGeometryCollector(GeometryCollector collector) {
    collector_ = std::move(collector);
}

void NavModule::collectNavSurfaces(scene::Scene& scene, NavGeometry& out) {
    std::vector<NavSurface*> surfaces;
    for (auto& root : scene.roots()) root->getComponentsInChildren(surfaces, false);
    // Objects already marked for removal can still be in the tree at this point; their boxes must
    // not end up in the mesh.
    for (NavSurface* s : surfaces)
        if (s->enabled() && !s->object().removalPending()) out.addBox(s->boxToWorld());
}

void NavModule::collectStaticBoxColliders(scene::Scene& scene, NavGeometry& out) {
    std::vector<physics::BoxCollider*> boxes;
    for (auto& root : scene.roots()) root->getComponentsInChildren(boxes, false);
    for (physics::BoxCollider* b : boxes) {
        if (!b->enabled() || b->isTrigger || b->attachedRigidbody() || b->object().removalPending())
            continue;
        // Applied right to left: the unit cube is scaled by size, moved to center, then placed by
        // the object. With size 4 and center 1 on an axis, the corner at 0.5 lands at 0.5 · 4 + 1
        // = 3 in local space.
        out.addBox(b->object().localToWorld() * Mat4::trs(b->center, Quat::identity(), b->size));
    }
}

void NavModule::sceneStarted(scene::Scene& scene) {
    // Agents enabled before this module was added did not find it.
    std::vector<NavAgent*> agents;
    for (auto& root : scene.roots()) root->getComponentsInChildren(agents, false);
    for (NavAgent* a : agents)
        if (!a->module_ && a->isActiveAndEnabled() && a->isCreated()) {
            attached_.push_back(a);
            a->module_ = this;
        }
    // Indices into the old crowd mean nothing once the world is gone. The kept mesh is left alone,
    // so a replay can still use it.
    for (NavAgent* a : attached_) a->crowdIndex_ = -1;
    world_.reset();
    lastError_.clear();
}

void NavModule::sceneSetUp(scene::Scene& scene) {
    if (!loadOrBake(scene)) {
        world_.reset();
        return;
    }
    float maxRadius = 0.1f;
    for (NavAgent* a : attached_) maxRadius = std::max(maxRadius, a->radius);
    // Doubles from 64 until all attached agents fit: 100 agents give 128. Agents attached later
    // can still make the crowd grow.
    int capacity = kMinCrowdCapacity;
    while (capacity < int(attached_.size())) capacity *= 2;
    if (!world_->createCrowd(capacity, maxRadius)) {
        lastError_ = scene.name() + ": navigation: the crowd could not be created";
        log::error(lastError_);
        world_.reset();
        return;
    }
    for (NavAgent* a : attached_) addToCrowd(*a);
}

void NavModule::sceneUnloading(scene::Scene&) {
    for (NavAgent* a : attached_) a->crowdIndex_ = -1;
    world_.reset();
}

// Returns false without an error when there is no geometry, so lastError_ stays empty as
// sceneStarted left it; a failed bake does set it.
bool NavModule::loadOrBake(scene::Scene& scene) {
    NavBakeConfig config;
    if (NavSettings* s = findSettings(scene)) {
        // One bad value discards the whole component's settings, not just that value.
        std::string problem = s->validate();
        if (problem.empty())
            config = s->bakeConfig();
        else
            log::error(scene.name() + ": " + s->object().path() + ": NavSettings: " + problem +
                       "; baking with the defaults");
    }
    NavGeometry geometry;
    (collector_ ? collector_ : GeometryCollector(collectNavSurfaces))(scene, geometry);
    if (geometry.empty()) return false;
    // The key covers geometry and settings, so a change in either misses both the kept mesh and
    // the cache file. The sources are tried cheapest first, and the first success ends the chain.
    uint64_t key = NavCache::key(geometry, config);
    return tryKept(key) || tryCache(key, scene.name()) || bakeAndCache(geometry, config, key, scene.name());
}

void NavModule::keepLastMesh(bool on) {
    keepLastMesh_ = on;
    if (!on) kept_.reset();
}

bool NavModule::holdsKeptMesh() const { return kept_ != nullptr; }

void NavModule::keep(uint64_t key, const NavMeshData& mesh) {
    if (!keepLastMesh_) return;
    kept_ = std::make_unique<NavMeshData>(mesh);
    keptKey_ = key;
}

bool NavModule::tryKept(uint64_t key) {
    if (!kept_ || keptKey_ != key) return false;
    // init works on a copy, so the kept mesh stays intact for the next replay.
    NavMeshData copy = *kept_;
    auto world = std::make_unique<NavWorld>();
    if (!world->init(copy).empty()) return false;
    world_ = std::move(world);
    // Counted as a cache load, although no file was read.
    ++cacheLoads_;
    return true;
}

// The running world is not touched, and keeping stays switched on, so the next load fills kept_
// again.
void NavModule::lowMemory() {
    if (!kept_) return;
    size_t bytes = 0;
    for (auto& tile : kept_->tiles) bytes += tile.size();
    kept_.reset();
    log::info("low memory: freed the kept navigation mesh (" + std::to_string(bytes / 1024) +
              " KiB; the next load reads it from the cache file)");
}

bool NavModule::tryCache(uint64_t key, const std::string& sceneName) {
    std::string problem;
    std::optional<NavMeshData> mesh = NavCache::load(key, problem);
    if (!mesh) {
        // An empty problem is a plain miss and passes silently; only a file that could not be used
        // is worth a warning.
        if (!problem.empty())
            log::warning(sceneName + ": navigation cache " + NavCache::path(key) + ": " + problem +
                         "; baking again");
        return false;
    }
    // Copied before init gets the mesh, so what is kept is the mesh as loaded. A refusal below
    // drops the copy again.
    keep(key, *mesh);
    auto world = std::make_unique<NavWorld>();
    std::string refused = world->init(*mesh);
    if (!refused.empty()) {
        kept_.reset();
        log::warning(sceneName + ": navigation cache " + NavCache::path(key) + ": " + refused +
                     "; baking again");
        return false;
    }
    world_ = std::move(world);
    ++cacheLoads_;
    return true;
}

bool NavModule::bakeAndCache(const NavGeometry& geometry, const NavBakeConfig& config, uint64_t key,
                             const std::string& sceneName) {
    ++bakes_;
    NavBakeResult baked = NavMeshBaker::bake(geometry, config);
    if (!baked.error.empty()) {
        lastError_ = sceneName + ": navigation mesh: " + baked.error;
        log::error(lastError_);
        return false;
    }
    // A failed write only costs another bake at the next load; this scene still uses the mesh in
    // memory.
    std::string problem;
    if (!NavCache::save(key, baked.mesh, problem))
        log::warning(sceneName + ": navigation cache not written: " + problem);
    keep(key, baked.mesh);
    auto world = std::make_unique<NavWorld>();
    std::string refused = world->init(baked.mesh);
    if (!refused.empty()) {
        kept_.reset();
        lastError_ = sceneName + ": navigation mesh: " + refused;
        log::error(lastError_);
        return false;
    }
    world_ = std::move(world);
    return true;
}

bool NavModule::hasMesh() const {
    return world_ != nullptr;
}

bool NavModule::nearestPoint(Vec3 position, Vec3& onMesh, Vec3 halfExtents) const {
    dtPolyRef ref;
    return world_ && world_->nearest(position, halfExtents, onMesh, ref);
}

bool NavModule::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, Vec3 halfExtents, int maxCorners) const {
    corners.clear();
    return world_ && world_->path(from, to, halfExtents, maxCorners, corners);
}

int NavModule::crowdAgentCount() const {
    return int(std::count_if(attached_.begin(), attached_.end(),
                             [](const NavAgent* a) { return a->crowdIndex_ >= 0; }));
}

void NavModule::countLive(core::LiveCounts& counts) const {
    counts["navigation agents"] = crowdAgentCount();
}

void NavModule::attach(NavAgent& agent) {
    // A second call changes nothing, which keeps duplicates out of attached_. Without a crowd the
    // agent just waits for sceneSetUp.
    if (agent.module_ == this) return;
    attached_.push_back(&agent);
    agent.module_ = this;
    agent.crowdIndex_ = -1;
    if (world_ && world_->crowd()) addToCrowd(agent);
}

void NavModule::detach(NavAgent& agent) {
    if (agent.module_ != this) return;
    removeFromCrowd(agent);
    attached_.erase(std::remove(attached_.begin(), attached_.end(), &agent), attached_.end());
    agent.module_ = nullptr;
}

bool NavModule::addToCrowd(NavAgent& agent) {
    // The mesh is searched at the feet and the offset is added back afterwards: with baseOffset 1
    // an object at y 5 searches at 4, and a hit at 3.9 puts it at 4.9.
    Vec3 feet = agent.object().position() - Vec3::up() * agent.baseOffset, onMesh;
    dtPolyRef ref;
    if (!world_->nearest(feet, kPlacementExtents, onMesh, ref)) {
        log::warning(agent.object().path() +
                     ": NavAgent is not near the navigation mesh; it stays put");
        return false;
    }
    const float pos[3] = {onMesh.x, onMesh.y, onMesh.z};
    dtCrowdAgentParams params = crowdParams(agent, agent.stopped_ ? 0.0f : agent.speed);
    int index = world_->crowd()->addAgent(pos, &params);
    // A negative index means the crowd is full. growCrowd re-adds the existing members but not
    // this agent, whose index is still -1, so it is added again here.
    if (index < 0) {
        if (!growCrowd()) return false;
        index = world_->crowd()->addAgent(pos, &params);
        if (index < 0) return false;
    }
    agent.crowdIndex_ = index;
    agent.object().setPosition(onMesh + Vec3::up() * agent.baseOffset);
    if (agent.hasDestination_) {
        // The old polygon reference may belong to an earlier mesh.
        Vec3 point;
        dtPolyRef destRef;
        if (world_->nearest(agent.destination_, kPlacementExtents, point, destRef)) {
            agent.destination_ = point;
            agent.destinationPoly_ = destRef;
            agent.destinationChanged_ = true;
            // Far enough in the past that kMinRequestInterval cannot hold back the next search.
            agent.lastRequestTime_ = -1e9f;
        } else {
            agent.hasDestination_ = false;
        }
    }
    return true;
}

void NavModule::removeFromCrowd(NavAgent& agent) {
    if (agent.crowdIndex_ >= 0 && world_ && world_->crowd())
        world_->crowd()->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
}

// Replaces the crowd by one of twice the capacity. Members are noted before their indices are
// cleared, since the indices are what marks them. Re-adding goes through addToCrowd, which also
// marks their destinations as changed, so their paths are searched anew.
bool NavModule::growCrowd() {
    int capacity = world_->crowdCapacity() * 2;
    float maxRadius = 0.1f;
    for (NavAgent* a : attached_) maxRadius = std::max(maxRadius, a->radius);
    std::vector<NavAgent*> members;
    for (NavAgent* a : attached_)
        if (a->crowdIndex_ >= 0) {
            members.push_back(a);
            a->crowdIndex_ = -1;
        }
    if (!world_->createCrowd(capacity, maxRadius)) {
        log::error("navigation: no memory for a crowd of " + std::to_string(capacity) + " agents");
        return false;
    }
    for (NavAgent* a : members) addToCrowd(*a);
    return true;
}

void NavModule::afterRoutines(float seconds) {
    // Returning before time_ advances keeps the request interval in game time: a paused game
    // brings no search closer.
    if (!world_ || !world_->crowd() || seconds <= 0) return;
    time_ += seconds;
    int inFlight = 0;
    std::vector<NavAgent*> replans;
    for (NavAgent* a : attached_) {
        if (a->crowdIndex_ < 0) continue;
        // Parameters and destinations go in before the update so that they count in this frame;
        // objects move after it, from the new positions.
        syncParameters(*a);
        handleDestination(*a, replans, inFlight);
    }
    issueReplans(replans, inFlight);
    world_->crowd()->update(seconds, nullptr);
    for (NavAgent* a : attached_)
        if (a->crowdIndex_ >= 0) moveObject(*a, seconds);
}

void NavModule::syncParameters(NavAgent& a) {
    dtCrowd& crowd = *world_->crowd();
    const dtCrowdAgent& ag = *crowd.getAgent(a.crowdIndex_);
    // A stop outranks braking, and braking applies only with a destination. While braking the
    // limit changes from frame to frame, so the parameters are sent again.
    float maxSpeed = a.stopped_ ? 0.0f : a.hasDestination_ ? brakingSpeed(a, ag) : a.speed;
    dtCrowdAgentParams params = crowdParams(a, maxSpeed);
    if (!sameParams(params, ag.params)) crowd.updateAgentParameters(a.crowdIndex_, &params);
}

void NavModule::handleDestination(NavAgent& a, std::vector<NavAgent*>& replans, int& inFlight) {
    dtCrowdAgent& ag = *world_->crowd()->getEditableAgent(a.crowdIndex_);
    // A search under way is left to finish, since a new request would restart it. A destination
    // changed meanwhile keeps its flag and is handled later.
    if (isPathPending(ag)) {
        ++inFlight;
        return;
    }
    if (!a.destinationChanged_) return;
    // An agent without a path has nothing to walk on, so it searches at once, outside the replan
    // limit, but still uses up room for the others.
    if (ag.targetState == DT_CROWDAGENT_TARGET_NONE ||
        ag.targetState == DT_CROWDAGENT_TARGET_VELOCITY) {
        requestPath(a);
        ++inFlight;
        return;
    }
    // Slide the end of a complete path along the mesh; it stays complete while a new search
    // waits for its turn.
    bool slid = reachesTarget(ag) && slideTarget(*world_, ag, a.destination_);
    // planned_ stays where the last search went, so small slides add up: four moves of 1 m in one
    // direction reach 4 m, above the 3 m limit, and ask for a new search.
    if (slid && distance(a.destination_, a.planned_) <= kReplanDistance) {
        a.destinationChanged_ = false;
        return;
    }
    if (time_ - a.lastRequestTime_ >= kMinRequestInterval) replans.push_back(&a);
}

void NavModule::requestPath(NavAgent& a) {
    const float target[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
    world_->crowd()->requestMoveTarget(a.crowdIndex_, a.destinationPoly_, target);
    a.planned_ = a.destination_;
    a.destinationChanged_ = false;
    a.lastRequestTime_ = time_;
}

void NavModule::issueReplans(std::vector<NavAgent*>& replans, int inFlight) {
    // First searches can push inFlight past the limit, making room negative. Agents not chosen
    // keep destinationChanged_ and compete again next frame.
    int room = kMaxReplansInFlight - inFlight;
    if (room <= 0 || replans.empty()) return;
    // Longest-waiting first, so that every agent gets its turn.
    size_t take = std::min(replans.size(), size_t(room));
    std::partial_sort(replans.begin(), replans.begin() + long(take), replans.end(),
                      [](const NavAgent* x, const NavAgent* y) {
                          return x->lastRequestTime_ < y->lastRequestTime_;
                      });
    for (size_t i = 0; i < take; ++i) requestPath(*replans[i]);
}

void NavModule::moveObject(NavAgent& a, float seconds) {
    const dtCrowdAgent& ag = *world_->crowd()->getAgent(a.crowdIndex_);
    if (!ag.active || ag.state == DT_CROWDAGENT_STATE_INVALID) return;
    scene::Object& o = a.object();
    Vec3 pos = toVec3(ag.npos) + Vec3::up() * a.baseOffset;
    // Differences up to a micrometre are not written, so a standing agent does not touch its
    // object each frame.
    if ((o.position() - pos).sqrLength() > 1e-12f) o.setPosition(pos);
    Vec3 heading{ag.vel[0], 0, ag.vel[2]};
    // Below 0.1 m/s the velocity gives no reliable direction, so the agent keeps its facing.
    if (heading.sqrLength() < 0.01f || a.angularSpeed <= 0) return;
    Quat want = Quat::lookRotation(heading), now = o.rotation();
    float angle = angleBetween(now, want), step = a.angularSpeed * seconds;
    if (angle < 1e-3f) return;
    // Turns by at most step: with 24 left and a step of 2.4, slerp goes a tenth of the way. The
    // last turn lands exactly on the target instead of passing it.
    o.setRotation(angle <= step ? want : slerp(now, want, step / angle));
}

void registerNavComponents() {
    auto& registry = scene::TypeRegistry::instance();
    registry.add<NavSettings>("NavSettings");
    registry.add<NavSurface>("NavSurface");
    registry.add<NavAgent>("NavAgent");
}

}  // namespace platform::nav
