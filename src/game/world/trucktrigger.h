#pragma once
// The boarding volume of a truck (on the truck or one of its descendants). A collider tagged
// "Player" walking in starts the ride: the truck's flag goes to 1, the player's body turns
// kinematic and still, the player becomes a child of this object (keeping its world placement)
// and jumps to this object's position + kBoardingOffset, and `wall`, `sign` and `controller`
// are switched off. Staying inside keeps the flag at 1 and the body kinematic.
//
// When the truck arrives the player is handed back once: the parent it had before boarding
// (world placement kept), a dynamic still body and `controller` on again. From then on the
// volume does nothing, so a level can be played on after the ride.

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace platform::physics {
class Rigidbody;
}

namespace game {

class trucktrigger : public platform::scene::Component {
public:
    static constexpr platform::Vec3 kBoardingOffset{3, 1, 0};

    platform::scene::ObjectRef truck;       // carries the `truck` component
    platform::scene::ObjectRef wall;        // switched off at boarding
    platform::scene::ObjectRef sign;        // switched off at boarding
    platform::scene::ObjectRef controller;  // switched off at boarding, on again at arrival

    // The player's object while it rides, else nullptr.
    platform::scene::Object* rider() const { return rider_.get(); }
    bool handedBack() const { return handedBack_; }

    void triggerEnter(platform::physics::Collider& other) override;
    void triggerStay(platform::physics::Collider& other) override;
    void physicsStep() override;

    static void describe(platform::scene::TypeBuilder<trucktrigger>& t);

private:
    void board(platform::scene::Object& player);
    void handBack();
    // The truck component on `truck`, or nullptr.
    class truck* vehicle() const;
    bool rideOver() const;

    platform::scene::ObjectRef rider_;
    platform::scene::ObjectRef riderParent_;  // the parent before the first boarding
    bool handedBack_ = false;
};

}  // namespace game
