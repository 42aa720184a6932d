/*
 * Delivers the whole blast in start, with nothing left for later frames; validate and describe
 * only check and expose its settings.
 */
#include "game/world/add_explosion.h"

#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace game {

namespace {
constexpr float kUpwardsModifier = 3;
}

void addExplosion::start() {
    // Taken once, so that the search and every push share one centre.
    platform::Vec3 centre = object().position();
    for (auto* collider : platform::physics::overlapSphere(centre, radius, platform::physics::kAllLayers)) {
        // Only a body on the collider's own object: a limb's parent body is not pushed for it.
        if (auto* body = collider->object().getComponent<platform::physics::Rigidbody>())
            body->addExplosionForce(power, centre, radius, kUpwardsModifier);
    }
    platform::audio::playClipAtPoint(explode, object().position(), 1.0f);
}

std::string addExplosion::validate() const {
    // Written as a negated comparison so that NaN is refused too, which radius < 0 would let
    // through. Zero passes, and when both fields are bad only radius is reported.
    if (!(radius >= 0)) return "radius: expected a value of 0 or more";
    if (!(power >= 0)) return "power: expected a value of 0 or more";
    return {};
}

void addExplosion::describe(platform::scene::TypeBuilder<addExplosion>& t) {
    t.field("radius", &addExplosion::radius, {0, 1e4})
        .field("power", &addExplosion::power, {0, 1e6})
        .field("explode", &addExplosion::explode);
}

}  // namespace game
