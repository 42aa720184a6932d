/*
 * Carries one piece of state from step to step, previousPosition, and compares it with where the
 * body is now. created measures the size limits once; physicsStep skips the ray for moves within
 * them and otherwise asks castPastSelf for the first foreign hit, which decides where the body is
 * put back.
 */
#include "game/world/dontGoThroughThings.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/object.h"

namespace game {

using platform::Vec3;
namespace physics = platform::physics;

namespace {
// How far past a hit on the body itself the ray starts again, and how often at most.
constexpr float kPastSelf = 1e-3f;
constexpr int kMaxSelfHits = 8;
}  // namespace

// previousPosition is seeded here so that the first step does not measure a jump from the default
// position. Without a collider minimumExtent keeps its value, 0 by default, and then any movement
// at all is tested.
void dontGoThroughThings::created() {
    myRigidbody.reset(object().getComponent<physics::Rigidbody>());
    previousPosition = myRigidbody ? myRigidbody->position() : object().position();
    if (auto* collider = object().getComponent<physics::Collider>()) {
        const Vec3 e = collider->bounds().extents;
        minimumExtent = std::min(std::min(e.x, e.y), e.z);
    }
    // With a smallest half-extent of 0.5 and a skinWidth of 0.1, partialExtent is 0.45 and the
    // squared limit 0.25.
    partialExtent = minimumExtent * (1 - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
}

void dontGoThroughThings::physicsStep() {
    if (!myRigidbody) return;
    const Vec3 position = myRigidbody->position();
    const Vec3 move = position - previousPosition;
    const float sq = move.sqrLength();
    // Squared lengths are compared so that the root is taken only for long moves. The strict test
    // also keeps len above zero for the division below.
    if (sq > sqrMinimumExtent) {
        const float len = std::sqrt(sq);
        const Vec3 direction = move * (1 / len);
        Vec3 point;
        // A hit 3 m along the move with a partialExtent of 0.45 puts the body's position 2.55 m
        // along it.
        if (castPastSelf(previousPosition, direction, len, point))
            myRigidbody->setPosition(point - direction * partialExtent);
    }
    // Read from the body again, as the correction above may have moved it.
    previousPosition = myRigidbody->position();
}

bool dontGoThroughThings::castPastSelf(Vec3 from, Vec3 direction, float length,
                                       Vec3& point) const {
    if (layerMask == 0) return false;
    const physics::Rigidbody* own = myRigidbody.get();
    float travelled = 0;
    // Each own collider met costs one round. If the first lies 0.2 along a move of 1, the next ray
    // starts at 0.201 with 0.799 left. Running out of rounds or length counts as no hit.
    for (int i = 0; i < kMaxSelfHits && travelled < length; ++i) {
        physics::RaycastHit hit;
        const Vec3 origin = from + direction * travelled;
        if (!physics::raycast({origin, direction}, length - travelled, hit, uint32_t(layerMask)))
            return false;
        // The second test catches colliders on this object or its children whose hit does not
        // report the same body.
        const bool self = (hit.body && hit.body == own) ||
                          (hit.object && hit.object->isDescendantOf(&object()));
        if (!self) {
            point = hit.point;
            return true;
        }
        // Inside the body now, so the next cast does not see this collider again.
        travelled += hit.distance + kPastSelf;
    }
    return false;
}

void dontGoThroughThings::describe(platform::scene::TypeBuilder<dontGoThroughThings>& t) {
    t.field("layerMask", &dontGoThroughThings::layerMask)
        .field("skinWidth", &dontGoThroughThings::skinWidth)
        .internal("minimumExtent", &dontGoThroughThings::minimumExtent)
        .internal("partialExtent", &dontGoThroughThings::partialExtent)
        .internal("sqrMinimumExtent", &dontGoThroughThings::sqrMinimumExtent)
        .internal("previousPosition", &dontGoThroughThings::previousPosition)
        .internal("myRigidbody", &dontGoThroughThings::myRigidbody);
}

}  // namespace game
