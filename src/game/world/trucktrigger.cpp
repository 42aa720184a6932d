/*
 * Runs the ride as a one-way sequence. triggerEnter boards the player, triggerStay renews the
 * riding state, and physicsStep watches for the truck's arrival and then calls handBack. rider_
 * and riderParent_ carry what the hand-back needs, and handedBack_ shuts the trigger methods and
 * the step afterwards.
 */
#include "game/world/trucktrigger.h"

#include "game/world/truck.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"

namespace game {

using platform::physics::Rigidbody;
using platform::scene::Object;

namespace {

Rigidbody* bodyOf(Object& o) { return o.getComponent<Rigidbody>(); }

void freeze(Rigidbody* body) {
    if (!body) return;
    body->isKinematic = true;
    body->setVelocity({});
    body->setAngularVelocity({});
}

void switchOff(const platform::scene::ObjectRef& o) {
    if (o) o->setActive(false);
}

}  // namespace

// The member named truck hides the type of the same name in this class, so the type has to be
// written as "class truck".
class truck* trucktrigger::vehicle() const {
    return truck ? truck->getComponent<class truck>() : nullptr;
}

bool trucktrigger::rideOver() const {
    const class truck* t = vehicle();
    return handedBack_ || (t && t->arrived());
}

void trucktrigger::triggerEnter(platform::physics::Collider& other) {
    if (handedBack_ || !other.object().compareTag("Player")) return;
    board(other.object());
}

void trucktrigger::triggerStay(platform::physics::Collider& other) {
    if (handedBack_ || !other.object().compareTag("Player")) return;
    // Sets the flag and the kinematic state again while the player stays inside, in case something
    // else has changed them since boarding.
    if (auto* t = vehicle()) t->playerOnTruck = 1;
    if (auto* body = bodyOf(other.object())) body->isKinematic = true;
}

void trucktrigger::board(Object& player) {
    if (auto* t = vehicle()) t->playerOnTruck = 1;
    freeze(bodyOf(player));
    // Re-boarding keeps the parent the player had before the ride, for the hand-back.
    if (!rider_ || rider_.get() != &player) riderParent_.reset(player.parent());
    rider_.reset(&player);
    player.setParent(&object(), true);
    switchOff(wall);
    switchOff(sign);
    switchOff(controller);
    // Placed last, since setParent keeps the world placement; the offset is along the world axes,
    // whatever way this object is turned.
    player.setPosition(object().position() + kBoardingOffset);
}

void trucktrigger::physicsStep() {
    if (rider_ && !handedBack_ && rideOver()) handBack();
}

void trucktrigger::handBack() {
    // Set before the check for a missing player, so the ride ends even if the player's object went
    // away during it.
    handedBack_ = true;
    Object* player = rider_.get();
    rider_.reset(nullptr);
    if (!player) return;
    player->setParent(riderParent_.get(), true);
    if (auto* body = bodyOf(*player)) {
        body->isKinematic = false;
        // Still, so the truck's last move does not fling the player off the bed.
        body->setVelocity({});
        body->setAngularVelocity({});
    }
    if (controller) controller->setActive(true);
}

void trucktrigger::describe(platform::scene::TypeBuilder<trucktrigger>& t) {
    t.field("truck", &trucktrigger::truck)
        .field("wall", &trucktrigger::wall)
        .field("sign", &trucktrigger::sign)
        .field("controller", &trucktrigger::controller);
}

}  // namespace game
