/*
 * Turns calls on an agent into state that the navigation module and the Detour crowd act on. A
 * destination is snapped to the mesh and stored with a changed flag rather than sent to the crowd
 * here, so it can be set while the agent is unattached. Enabling attaches the agent to the current
 * module; disabling, removal and destruction detach it. Queries read the live crowd agent through
 * one guarded lookup and fall back to stored values or defaults when there is none.
 */
#include "platform/nav/nav_agent.h"

#include <DetourCommon.h>

#include <cmath>

#include "platform/nav/detail/nav_world.h"
#include "platform/nav/nav_module.h"
#include "platform/scene/object.h"
#include "platform/math/portable_math.h"

namespace platform::nav {

namespace {

const Vec3 kDestinationExtents{2, 4, 2};

// Null covers an unattached agent, index -1, a module without a world or crowd, and an inactive
// slot. A non-null result therefore means module->world()->crowd() can be dereferenced, which
// resetPath() and stop() rely on.
const dtCrowdAgent* crowdAgent(const NavModule* module, int index) {
    if (!module || index < 0 || !module->world() || !module->world()->crowd()) return nullptr;
    const dtCrowdAgent* ag = module->world()->crowd()->getAgent(index);
    return ag && ag->active ? ag : nullptr;
}

}  // namespace

NavAgent::~NavAgent() {
    if (module_) module_->detach(*this);
}

void NavAgent::onEnable() {
    if (NavModule* m = NavModule::current()) m->attach(*this);
}

void NavAgent::onDisable() {
    if (module_) module_->detach(*this);
}

void NavAgent::removed() {
    if (module_) module_->detach(*this);
}

bool NavAgent::setDestination(Vec3 target) {
    // An unattached agent uses the current module's mesh, so a destination can be chosen before it
    // joins the crowd.
    NavModule* m = module_ ? module_ : NavModule::current();
    if (!m || !m->world()) return false;
    Vec3 point;
    dtPolyRef ref;
    if (!m->world()->nearest(target, kDestinationExtents, point, ref)) return false;
    // Repeating the same point leaves destinationChanged_ as it is, so a target already handed
    // over is not marked as new again.
    if (hasDestination_ && point == destination_ && ref == destinationPoly_) return true;
    destination_ = point;
    destinationPoly_ = ref;
    hasDestination_ = true;
    destinationChanged_ = true;
    return true;
}

void NavAgent::resetPath() {
    hasDestination_ = false;
    destinationChanged_ = false;
    if (crowdAgent(module_, crowdIndex_)) module_->world()->crowd()->resetMoveTarget(crowdIndex_);
}

void NavAgent::stop() {
    stopped_ = true;
    if (!crowdAgent(module_, crowdIndex_)) return;
    dtCrowd& crowd = *module_->world()->crowd();
    dtCrowdAgent& ag = *crowd.getEditableAgent(crowdIndex_);
    // Zeroed velocities drop the momentum that would otherwise be braked off gradually; maxSpeed 0
    // keeps it from building up again.
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    // updateAgentParameters replaces the whole set, so starting from a copy preserves the other
    // parameters.
    dtCrowdAgentParams params = ag.params;
    params.maxSpeed = 0;
    crowd.updateAgentParameters(crowdIndex_, &params);
}

void NavAgent::resume() {
    stopped_ = false;
}

bool NavAgent::warp(Vec3 position) {
    if (!module_ || !module_->world() || !module_->world()->crowd()) return false;
    Vec3 point;
    dtPolyRef ref;
    if (!module_->world()->nearest(position, kDestinationExtents, point, ref)) return false;
    // module_ is set only while attached, so the pointer is kept here for joining again after
    // detach. The mesh lookup comes before this so that a failed one leaves the agent where it
    // was.
    NavModule* m = module_;
    m->detach(*this);
    object().setPosition(point + Vec3::up() * baseOffset);
    m->attach(*this);
    return isOnNavMesh();
}

Vec3 NavAgent::velocity() const {
    const dtCrowdAgent* ag = crowdAgent(module_, crowdIndex_);
    return ag ? toVec3(ag->vel) : Vec3{};
}

PathStatus NavAgent::pathStatus() const {
    const dtCrowdAgent* ag = crowdAgent(module_, crowdIndex_);
    if (!ag || !hasDestination_) return PathStatus::none;
    // The destination is stored but the crowd has no target yet; without this test the agent would
    // report none until the handover.
    if (destinationChanged_ && ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        return PathStatus::pending;
    if (isPathPending(*ag)) return PathStatus::pending;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return PathStatus::none;
    // The crowd's target can differ from destination_, so both are compared, ignoring height.
    // Offsets of 0.3 and 0.3 m give about 0.42 and count as reached; 0.6 m on one axis gives
    // partial.
    bool reaches =
        !ag->partial && ag->corridor.getLastPoly() == ag->targetRef &&
        portable::hypot(ag->targetPos[0] - destination_.x, ag->targetPos[2] - destination_.z) <= 0.5f;
    return reaches ? PathStatus::complete : PathStatus::partial;
}

bool NavAgent::hasPath() const {
    PathStatus s = pathStatus();
    return s == PathStatus::complete || s == PathStatus::partial;
}

float NavAgent::remainingDistance() const {
    if (!hasDestination_) return 0;
    const dtCrowdAgent* ag = crowdAgent(module_, crowdIndex_);
    if (!ag) return distance(object().position() - Vec3::up() * baseOffset, destination_);
    float along = 0;
    Vec3 from = toVec3(ag->npos);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        if (cornerDistance(*ag, along)) return along;
        // The measured corners stop short of the end, so the straight line starts at the last one:
        // 6 m along corners plus 4 m from there gives 10.
        if (ag->ncorners > 0) from = toVec3(&ag->cornerVerts[(ag->ncorners - 1) * 3]);
    }
    return along + distance(from, destination_);
}

std::string NavAgent::validate() const {
    struct Check {
        const char* field;
        float value;
        bool positive;
    };
    const Check checks[] = {{"speed", speed, false},
                            {"acceleration", acceleration, false},
                            {"angularSpeed", angularSpeed, false},
                            {"stoppingDistance", stoppingDistance, false},
                            {"radius", radius, true},
                            {"height", height, true}};
    for (const Check& c : checks) {
        // The negated comparisons also reject NaN, which a plain "value <= 0" would let through.
        if (c.positive && !(c.value > 0))
            return std::string(c.field) + ": expected a value above 0";
        if (!c.positive && !(c.value >= 0))
            return std::string(c.field) + ": expected a value of 0 or more";
    }
    if (!std::isfinite(baseOffset)) return "baseOffset: expected a number";
    return {};
}

void NavAgent::describe(scene::TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed, {0, 1e4})
        .field("acceleration", &NavAgent::acceleration, {0, 1e4})
        .field("angularSpeed", &NavAgent::angularSpeed, {0, 1e5})
        .field("stoppingDistance", &NavAgent::stoppingDistance, {0, 1e4})
        .field("radius", &NavAgent::radius, {0, 1e4})
        .field("height", &NavAgent::height, {0, 1e4})
        .field("baseOffset", &NavAgent::baseOffset)
        .operation("stop", &NavAgent::stop)
        .operation("resume", &NavAgent::resume)
        .operation("resetPath", &NavAgent::resetPath);
}

}  // namespace platform::nav
