#pragma once
// Keeps a fast body out of thin colliders between two physics steps: when the body moved
// farther than its smallest half-extent in one step and a ray along that move meets a collider
// on `layerMask` (not one of the body's own), the body is put back just short of the hit
// point, `partialExtent` before it. The velocity is left alone. The extents are measured once,
// when the component is created, from the world bounds of the object's collider.

#include <cstdint>

#include "platform/math/math.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class dontGoThroughThings : public platform::scene::Component {
public:
    int32_t layerMask = 0;   // layers the ray sees; empty never corrects anything
    float skinWidth = 0.1f;  // share of minimumExtent kept between the centre and a hit
    float minimumExtent = 0;
    float partialExtent = 0;
    float sqrMinimumExtent = 0;
    platform::Vec3 previousPosition;
    platform::scene::ComponentRef<platform::physics::Rigidbody> myRigidbody;

    void created() override;
    void physicsStep() override;

    static void describe(platform::scene::TypeBuilder<dontGoThroughThings>& t);

private:
    // The first hit along the move that is not one of the body's own colliders.
    bool castPastSelf(platform::Vec3 from, platform::Vec3 direction, float length,
                      platform::Vec3& point) const;
};

}  // namespace game
