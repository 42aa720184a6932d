#pragma once
// The inside of physics::World: Bullet's dynamics world and the records of every registered
// body, collider and joint.
//
// Game code changes objects and fields freely, so before each step the world looks at every
// record (field values, transform versions) and brings Bullet up to date; queries do the same
// for transforms, but only when some transform changed anywhere since the last look (found
// with one probe object, see transformsMayHaveMoved()). After the step, dynamic bodies write
// their placement back to their objects and the contact tracker delivers the step's events.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/detail/body_state.h"
#include "platform/physics/detail/collider_state.h"
#include "platform/physics/detail/contact_tracker.h"
#include "platform/physics/detail/joint_state.h"
#include "platform/physics/detail/layer_filter.h"
#include "platform/physics/detail/static_geometry.h"

namespace platform::scene {
class Object;
class Scene;
}  // namespace platform::scene

namespace platform::physics {
class Collider;
class Joint;
class Rigidbody;
}  // namespace platform::physics

namespace platform::physics::detail {

class WorldImpl {
public:
    WorldImpl();
    ~WorldImpl();
    WorldImpl(const WorldImpl&) = delete;
    WorldImpl& operator=(const WorldImpl&) = delete;

    // The current engine's world, or nullptr.
    static WorldImpl* current();

    // Components, from their enable, disable and removed hooks. `silently`: the object is
    // being removed, so no event may name the collider again.
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool silently);
    void addBody(Rigidbody& r);
    void removeBody(Rigidbody& r, bool silently);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);

    // The module.
    void sceneLoaded(scene::Scene& scene);
    void sceneStarted(scene::Scene& scene);
    void sceneUnloading(scene::Scene& scene);
    void step(float seconds);

    // Queries call this first.
    void prepareQuery();
    btDiscreteDynamicsWorld& dynamics() { return world_; }
    // A length past which a ray from `origin` can hit nothing.
    float rayReach(Vec3 origin);

    // The centre of mass in world space, from the object's placement now.
    Vec3 centerOfMass(const BodyState& b) const;

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    long stepCount() const { return steps_; }
    int bodyCount() const { return int(bodies_.size()); }
    int constraintCount() const { return world_.getNumConstraints(); }
    size_t touchingPairCount() const { return contacts_.pairCount(); }

private:
    // Placement of colliders.
    void place(ColliderState& s);
    void unplace(ColliderState& s);
    void makeOwnObject(ColliderState& s, BodyState* body);
    void snapshot(ColliderState& s);
    void colliderChanged(ColliderState& s);
    void keepCapsuleBottom(ColliderState& s, const ShapeDesc& next, Vec3 nextCenter);
    void mergePending(bool onlyPending);

    // Bodies.
    void rebuild(BodyState& b);
    void teleport(BodyState& b, bool refreshBounds);
    void addToWorld(BodyState& b);
    // A body kept out of Bullet's world, at each step before it follows its object: keeps
    // the last two placements.
    void follow(BodyState& b, bool moved);
    // Gives a followed body the velocity of its last move, as it leaves the outside.
    void catchUpVelocity(BodyState& b);
    void dropFromWorld(BodyState& b);
    void sortBodies();
    BodySettings settingsOf(const Rigidbody& r) const;

    // Joints.
    void connectJoints();
    // Links the joint's bodies; a constraint only when one of them is dynamic.
    void connect(JointState& js);
    void makeConstraint(JointState& js);
    void disconnect(JointState& js);
    void restoreSleepThresholds(BodyState& b);
    JointSettings settingsOf(const Joint& j) const;

    // Step phases.
    void lookForChanges();
    void refreshLists();
    template <class F> void forWatched(bool everyMerged, F&& f);
    void applyStructure();
    // forQuery: every collider; a step looks at one in kMergedSlices of the merged statics.
    void syncTransforms(bool forQuery);
    void syncCollider(ColliderState& s);
    void applyForces();
    void writeBack();
    void refilterPairs();

    // Whether any transform anywhere may have changed since markTransformsSeen().
    bool transformsMayHaveMoved();
    void markTransformsSeen();

    void markStructure() { structureDirty_ = true; }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    LayerFilter filter_;
    btDiscreteDynamicsWorld world_;
    StaticGeometry statics_;
    ContactTracker contacts_;

    std::vector<std::unique_ptr<ColliderState>> colliders_;
    // The scene's merged statics are many and almost never change: each step looks at a slice
    // of them (queries still see every moved one at once). Everything else is looked at always.
    static constexpr size_t kMergedSlices = 8;
    std::vector<ColliderState*> watched_;
    std::vector<ColliderState*> merged_;
    bool listsDirty_ = true;
    std::vector<std::unique_ptr<BodyState>> bodies_;  // parents before children
    std::vector<std::unique_ptr<JointState>> joints_;
    uint32_t nextSerial_ = 0;
    size_t pendingMerges_ = 0;
    bool loading_ = false;
    bool structureDirty_ = false;
    bool jointsDirty_ = false;
    bool bodiesUnsorted_ = false;
    uint64_t layerGeneration_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    long steps_ = 0;
    float lastStep_ = 0;  // seconds

    std::shared_ptr<scene::Object> probe_;
    bool probeWorks_ = false;
    uint64_t probeStamp_ = 0;
};

}  // namespace platform::physics::detail
