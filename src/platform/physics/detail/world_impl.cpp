// The world's life, scene changes and what queries ask of it first. Colliders, bodies, joints
// and stepping have files of their own (world_colliders.cpp, world_bodies.cpp,
// world_joints.cpp, world_sync.cpp).

#include "platform/physics/detail/world_impl.h"

#include <algorithm>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace platform::physics::detail {
namespace {

// Reads the flag at the top of the parent chain only, so a child's own flag has no say; an object
// without a parent is its own root.
bool keptAcrossLoads(const scene::Object& o) {
    const scene::Object* root = &o;
    while (root->parent()) root = root->parent();
    return root->keptAcrossLoads();
}

bool belongsToUnloading(const scene::Object& o, const scene::Scene& s) {
    return o.scene() == &s && !keptAcrossLoads(o);
}

// The transform stamp that Object::transformVersion() reads grows by one for every change to
// any transform; a probe object of our own reads it.
uint64_t bump(scene::Object& probe) {
    // Writes back the value it already has: nothing moves, yet the write is meant to raise the
    // stamp. The constructor tests that it does.
    probe.setLocalPosition(probe.localPosition());
    return probe.transformVersion();
}

}  // namespace

WorldImpl::WorldImpl()
    : dispatcher_(&config_),
      world_(&dispatcher_, &broadphase_, &solver_, &config_),
      statics_(world_) {
    world_.setGravity(toBt(gravity_));
    world_.getPairCache()->setOverlapFilterCallback(&filter_);
    // Bullet then refreshes bounds only for active objects as it steps, so code that moves a
    // sleeping or static one has to update its bounds itself.
    world_.setForceUpdateAllAabbs(false);
    layerGeneration_ = layerMatrixGeneration();
    probe_ = std::make_shared<scene::Object>("physics transform probe", nullptr);
    // The shortcut in prepareQuery relies on one shared stamp; check it holds.
    auto other = std::make_shared<scene::Object>("physics transform probe 2", nullptr);
    uint64_t a = bump(*probe_);
    uint64_t b = bump(*other);
    uint64_t c = bump(*probe_);
    // With one shared stamp, bumps of two different objects give consecutive numbers, such as 7,
    // 8, 9. Separate counters per object fail this test, and every query then does a full sync.
    probeWorks_ = b == a + 1 && c == b + 1;
    probeStamp_ = c;
}

// Joints go first, because a constraint refers to its two bodies and disconnect() still edits
// their joint lists. Clearing each state_ keeps components that outlive the world from pointing at
// freed records.
WorldImpl::~WorldImpl() {
    for (auto& j : joints_) {
        disconnect(*j);
        j->joint->state_ = nullptr;
    }
    for (auto& s : colliders_) {
        if (s->object3d) world_.removeCollisionObject(s->object3d.get());
        s->collider->state_ = nullptr;
    }
    statics_.clear();
    for (auto& b : bodies_) {
        dropFromWorld(*b);
        b->rigidbody->state_ = nullptr;
    }
}

// ---- module ------------------------------------------------------------------------------

void WorldImpl::sceneLoaded(scene::Scene&) { loading_ = true; }

void WorldImpl::sceneStarted(scene::Scene& scene) {
    loading_ = false;
    // Components that were enabled before this world existed (a module added late).
    std::vector<scene::Object*> stack;
    for (auto& r : scene.roots()) stack.push_back(r.get());
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    while (!stack.empty()) {
        scene::Object* o = stack.back();
        stack.pop_back();
        // Skips the whole subtree, as the children are never pushed.
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (!c->isCreated() || !c->isActiveAndEnabled()) continue;
            // A null state_ means not yet registered, so components that enabled themselves during
            // the load are not collected twice.
            if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && !r->state_) bodies.push_back(r);
            if (auto* k = dynamic_cast<Collider*>(c.get()); k && !k->state_) colliders.push_back(k);
            if (auto* j = dynamic_cast<Joint*>(c.get()); j && !j->state_) joints.push_back(j);
        }
        for (auto& ch : o->children()) stack.push_back(ch.get());
    }
    for (Rigidbody* r : bodies) addBody(*r);
    for (Collider* c : colliders) addCollider(*c);
    for (Joint* j : joints) addJoint(*j);
    mergePending(false);
    applyStructure();
}

void WorldImpl::sceneUnloading(scene::Scene& scene) {
    loading_ = false;
    // Collected first and removed afterwards: removeJoint() swaps the last record into the gap and
    // shrinks joints_, which would upset a loop still walking it.
    std::vector<Joint*> joints;
    for (auto& js : joints_)
        if (belongsToUnloading(js->joint->object(), scene)) joints.push_back(js->joint);
    for (Joint* j : joints) removeJoint(*j);
    std::vector<Rigidbody*> bodies;
    for (auto& b : bodies_)
        if (belongsToUnloading(*b->object, scene)) bodies.push_back(b->rigidbody);
    for (Rigidbody* r : bodies) removeBody(*r, true);
    std::vector<Collider*> colliders;
    for (auto& s : colliders_)
        if (belongsToUnloading(*s->object, scene)) colliders.push_back(s->collider);
    for (Collider* c : colliders) removeCollider(*c, true);
    // What stays (kept across loads) leaves the merged shapes of the old scene.
    for (auto& s : colliders_)
        if (s->placement == Placement::merged || s->placement == Placement::pendingMerge) {
            unplace(*s);
            place(*s);
        }
    statics_.rebuild();
}

// ---- queries -----------------------------------------------------------------------------

bool WorldImpl::transformsMayHaveMoved() {
    if (!probeWorks_) return true;
    uint64_t now = bump(*probe_);
    // The probe's own bump accounts for one. From a stored 9, reading 10 means nothing else
    // changed, while 12 means two other changes. The new stamp is stored either way, so a caller
    // that gets true must sync now; the next call won't report those changes again.
    bool moved = now != probeStamp_ + 1;
    probeStamp_ = now;
    return moved;
}

void WorldImpl::markTransformsSeen() {
    if (probeWorks_) probeStamp_ = bump(*probe_);
}

void WorldImpl::prepareQuery() {
    if (pendingMerges_ > 0) mergePending(true);
    if (structureDirty_) applyStructure();
    if (transformsMayHaveMoved()) {
        syncTransforms(true);
        // Comes after the sync, so that transform writes made up to this point don't trigger
        // another one at the next query.
        markTransformsSeen();
    }
}

// The farthest point of a box from any origin is one of its corners, so the largest corner
// distance bounds every hit. For a box from (-10, 0, -10) to (10, 5, 10) and a ray from zero, that
// is 15, and 16 with the margin.
float WorldImpl::rayReach(Vec3 origin) {
    btVector3 lo, hi;
    broadphase_.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick low or high per axis: i = 5 gives high x, low y, high z.
        btVector3 corner(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z());
        far = std::max(far, (corner - toBt(origin)).length());
    }
    return far + 1.0f;
}

}  // namespace platform::physics::detail
