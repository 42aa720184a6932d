// Stepping: looking for what game code changed, bringing Bullet up to date, stepping, and
// writing dynamic bodies back to their objects.

#include "platform/physics/detail/world_impl.h"

#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/detail/world_helpers.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace platform::physics::detail {

// Field changes are gathered first because they may ask for rebuilds, and transforms and forces
// then meet bodies that are already rebuilt. Events come last, so their receivers see objects
// where the step put them.
void WorldImpl::step(float seconds) {
    lastStep_ = seconds;
    lookForChanges();
    applyStructure();
    syncTransforms(false);
    applyForces();
    // Read after applyForces(), which wakes the bodies it pushes. A body that falls asleep during
    // the step still counts as awake, so its final placement is written back.
    for (auto& b : bodies_) b->awakeBeforeStep = b->body->isActive();
    // With no substeps allowed, Bullet simulates the whole time as a single step and carries no
    // remainder over.
    world_.stepSimulation(seconds, 0, seconds);
    // Counted only after both looks at the merged statics, so lookForChanges() and
    // syncTransforms() take the same slice within one step.
    ++steps_;
    writeBack();
    contacts_.collect(dispatcher_);
    contacts_.deliver();
}

void WorldImpl::refreshLists() {
    if (!listsDirty_) return;
    watched_.clear();
    merged_.clear();
    for (auto& s : colliders_) (s->placement == Placement::merged ? merged_ : watched_).push_back(s.get());
    listsDirty_ = false;
}

template <class F> void WorldImpl::forWatched(bool everyMerged, F&& f) {
    for (size_t i = 0; i < watched_.size(); ++i) f(*watched_[i]);
    // At step count 10 the slice starts at 2 and takes 2, 10, 18 and so on, so a merged static
    // gets its turn once in eight steps.
    size_t first = everyMerged ? 0 : size_t(steps_ % kMergedSlices);
    size_t stride = everyMerged ? 1 : kMergedSlices;
    for (size_t i = first; i < merged_.size(); i += stride) f(*merged_[i]);
}

void WorldImpl::lookForChanges() {
    refreshLists();
    // Removal waits until the walk is over, since it would change the lists being walked.
    std::vector<Collider*> gone;
    forWatched(false, [&](ColliderState& s) {
        const Collider& c = *s.collider;
        if (s.object->removalPending()) {
            gone.push_back(s.collider);
            return;
        }
        if (c.isTrigger != s.isTrigger || !sameBits(c.center, s.center) ||
            s.object->layer() != s.layer || shapeChanged(s))
            colliderChanged(s);
    });
    for (Collider* c : gone) removeCollider(*c, true);

    std::vector<Rigidbody*> goneBodies;
    for (auto& b : bodies_) {
        if (b->object->removalPending()) {
            goneBodies.push_back(b->rigidbody);
            continue;
        }
        BodySettings now = settingsOf(*b->rigidbody);
        if (now != b->settings) {
            b->settings = now;
            b->dirty = true;
            markStructure();
        }
    }
    for (Rigidbody* r : goneBodies) removeBody(*r, true);

    for (auto& js : joints_) {
        JointSettings now = settingsOf(*js->joint);
        if (now == js->settings) continue;
        // The frames record how the two bodies stood when first joined. A new limit, say high
        // going from 30 to 45, rebuilds the constraint but keeps that rest pose; a new anchor,
        // axis, kind or partner has it measured again from the current placements.
        bool framesMoved = now.connected != js->settings.connected || now.anchor != js->settings.anchor ||
                           now.axis != js->settings.axis || now.swingAxis != js->settings.swingAxis ||
                           now.kind != js->settings.kind;
        js->settings = now;
        disconnect(*js);
        if (framesMoved) js->framesKnown = false;
        // A failed joint is skipped by connectJoints(), so its error is logged once. Changed
        // settings earn it another try.
        js->failed = false;
        jointsDirty_ = true;
        markStructure();
    }
}

void WorldImpl::applyStructure() {
    if (!structureDirty_ && layerGeneration_ == layerMatrixGeneration()) return;
    // Cleared before the work, so a mark set by anything below survives for the next call.
    structureDirty_ = false;
    if (pendingMerges_ > 0) mergePending(true);
    if (statics_.dirty()) statics_.rebuild();
    if (bodiesUnsorted_) sortBodies();
    // Joints follow the rebuilds because their constraints are built from each body's centre of
    // mass.
    for (auto& b : bodies_)
        if (b->dirty) rebuild(*b);
    if (jointsDirty_) connectJoints();
    if (layerGeneration_ != layerMatrixGeneration()) refilterPairs();
}

void WorldImpl::refilterPairs() {
    layerGeneration_ = layerMatrixGeneration();
    auto& objects = world_.getCollisionObjectArray();
    // Bullet asks the overlap filter only when a pair is formed. Refreshing a proxy drops its
    // pairs and forms them anew, under the current layer matrix.
    for (int i = 0; i < objects.size(); ++i) world_.refreshBroadphaseProxy(objects[i]);
}

void WorldImpl::syncTransforms(bool forQuery) {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        uint64_t v = b.object->transformVersion();
        bool moved = v != b.version;
        if (!b.inWorld) {
            // Nothing can hit it there: steps alone follow its object.
            if (forQuery) continue;
            // Must run before teleport() below, as it saves the transform that teleport()
            // overwrites. It also runs for bodies that stayed put, to end their motion.
            follow(b, moved);
        }
        if (!moved) continue;
        b.version = v;
        if (b.object->parent() != b.parent) {
            b.parent = b.object->parent();
            bodiesUnsorted_ = true;
        }
        // A step refreshes the bounds of awake bodies itself.
        teleport(b, forQuery);
    }
    // Sorted only after the loop, which is walking the same list.
    if (bodiesUnsorted_) sortBodies();
    refreshLists();
    forWatched(forQuery, [&](ColliderState& s) {
        uint64_t v = s.object->transformVersion();
        if (v != s.version) {
            s.version = v;
            syncCollider(s);
        }
    });
}

void WorldImpl::follow(BodyState& b, bool moved) {
    btRigidBody& body = *b.body;
    // A kinematic body going from x = 0 to 2 has 0 as its previous place and 2 as its current one.
    // On the first still step the two differ, so 2 is copied over and the motion reads as zero;
    // after that there is nothing to do.
    if (!moved && (!b.followed || body.getInterpolationWorldTransform() == body.getWorldTransform())) return;
    body.setInterpolationWorldTransform(body.getWorldTransform());
    b.followed = true;
    b.followStep = lastStep_;
}

void WorldImpl::teleport(BodyState& b, bool refreshBounds) {
    // Bullet places a body by its centre of mass. An unrotated object at (1, 0, 0) with its centre
    // at (0, 0.5, 0) puts the body at (1, 0.5, 0). A placement that is not finite leaves the body
    // where it was.
    Pose p = poseOf(*b.object) * Pose{b.centerOfMass, {}};
    if (!finite(p)) return;
    btTransform t = p.bt();
    btRigidBody& body = *b.body;
    body.setWorldTransform(t);
    // A kinematic body keeps its last transform there, so the step gives it the velocity of
    // the move and it pushes what it meets.
    if (b.dynamic()) {
        // Both transforms jump together, so the move is not taken for motion.
        body.setInterpolationWorldTransform(t);
        body.activate(true);
    }
    if (b.inWorld && refreshBounds) world_.updateSingleAabb(&body);
}

void WorldImpl::syncCollider(ColliderState& s) {
    const scene::Object& o = *s.object;
    if (o.parent() != s.parent) {
        // Re-parented: it may belong to another body now.
        s.parent = o.parent();
        Rigidbody* r = nearestBody(o);
        BodyState* owner = r ? r->state_ : nullptr;
        if (owner != s.body || (!r && s.placement == Placement::waiting)) {
            contacts_.forget(s, true);
            unplace(s);
            snapshot(s);
            place(s);
            return;
        }
    }
    Vec3 scaleNow = o.lossyScale();
    if (scaleNow != s.scale && s.placement != Placement::waiting) {
        unplace(s);
        snapshot(s);
        place(s);
        return;
    }
    // A part on the body's own object moves with the body; its pose is taken at rebuilds.
    if (s.placement == Placement::part && &o == s.body->object) return;
    Pose pose = shapePoseOf(o, s.center);
    switch (s.placement) {
        case Placement::part: {
            s.pose = pose;
            // When body and part move together the relative pose stays the same: 5 and 7 becoming
            // 6 and 8 still differ by 2. Only a part that shifted against its body updates the
            // compound, whose children are placed from the stored centre of mass.
            Pose local = poseOf(*s.body->object).inverse() * pose;
            if (samePose(local, s.local) || !s.body->compound) break;
            s.local = local;
            Pose child{local.position - s.body->centerOfMass, local.rotation};
            s.body->compound->updateChildTransform(s.child, child.bt());
            if (s.body->inWorld) world_.updateSingleAabb(s.body->body.get());
            break;
        }
        case Placement::trigger:
        case Placement::single:
            s.pose = pose;
            if (!finite(pose)) break;
            s.object3d->setWorldTransform(pose.bt());
            world_.updateSingleAabb(s.object3d.get());
            break;
        case Placement::merged:
            // A new version need not mean a new pose; writing the same position again leaves the
            // static merged.
            if (samePose(pose, s.pose)) break;
            // A static that moves is better off on its own than in a rebuilt merge.
            unplace(s);
            s.pose = pose;
            makeOwnObject(s, nullptr);
            break;
        case Placement::pendingMerge: s.pose = pose; break;
        case Placement::waiting: s.pose = pose; break;
    }
}

void WorldImpl::applyForces() {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        PendingForces& f = b.pending;
        if (!f.any) continue;
        if (b.dynamic() && b.inWorld) {
            btRigidBody& body = *b.body;
            float mass = body.getInvMass() > 0 ? 1.0f / body.getInvMass() : 0.0f;
            // An impulse of 10 on a mass of 2 adds 5, and a velocity change adds its value
            // whatever the mass. The linear factor then cancels locked axes.
            btVector3 dv = toBt(f.impulse) * body.getInvMass() + toBt(f.velocityChange);
            body.setLinearVelocity(body.getLinearVelocity() + dv * body.getLinearFactor());
            body.applyCentralForce(toBt(f.force + f.acceleration * mass));
            body.applyTorque(toBt(f.torque));
            const btMatrix3x3& turn = body.getWorldTransform().getBasis();
            // The local inertia is a diagonal in the body's own frame, so the acceleration is
            // turned into that frame, scaled per axis and turned back as a torque.
            btVector3 local = (turn.transpose() * toBt(f.angularAcceleration)) * body.getLocalInertia();
            body.applyTorque(turn * local);
            body.applyTorqueImpulse(toBt(f.angularImpulse));
            body.setAngularVelocity(body.getAngularVelocity() +
                                    toBt(f.angularVelocityChange) * body.getAngularFactor());
            body.activate(true);
        }
        // Cleared for kinematic and outside bodies too, so old forces do not burst out when such a
        // body becomes dynamic.
        f = PendingForces{};
    }
}

void WorldImpl::writeBack() {
    bool stale = false;
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        if (!b.inWorld || b.kinematic() || !b.awakeBeforeStep) {
            // Moved along with a parent that was written back: the next look teleports it.
            stale = stale || b.object->transformVersion() != b.version;
            continue;
        }
        // Undoes the offset teleport() added, taking (1, 0.5, 0) back to (1, 0, 0).
        Pose p = Pose::of(b.body->getWorldTransform()) * Pose{-b.centerOfMass, {}};
        if (!finite(p)) continue;
        b.object->setPosition(p.position);
        b.object->setRotation(p.rotation);
        // Read after both writes, so the next look does not mistake them for a move by game code.
        // The parts below moved with the body and are marked likewise.
        b.version = b.object->transformVersion();
        for (ColliderState* s : b.parts) s->version = s->object->transformVersion();
        for (ColliderState* s : b.triggers) {
            s->version = s->object->transformVersion();
            // A trigger has a collision object of its own, which has to be carried along.
            syncCollider(*s);
        }
    }
    // With a stale body the old stamp stays, so the next query finds a difference and brings that
    // body up to date.
    if (!stale) markTransformsSeen();
}

}  // namespace platform::physics::detail
