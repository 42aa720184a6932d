/*
 * Switches one referenced object on or off as the player enters, stays in or leaves the volume,
 * with the three trigger callbacks sharing one method.
 */
#include "game/world/carCaller.h"

#include "platform/physics/collider.h"
#include "platform/scene/object.h"

namespace game {

void carCaller::show(platform::physics::Collider& other, bool on) {
    // Other colliders are ignored, so something else leaving does not hide the notice.
    if (!other.object().compareTag("Player") || !missionCall) return;
    missionCall->setActive(on);
}

void carCaller::triggerEnter(platform::physics::Collider& other) { show(other, true); }
void carCaller::triggerStay(platform::physics::Collider& other) { show(other, true); }
void carCaller::triggerLeave(platform::physics::Collider& other) { show(other, false); }

void carCaller::describe(platform::scene::TypeBuilder<carCaller>& t) {
    t.field("missionCall", &carCaller::missionCall);
}

}  // namespace game
