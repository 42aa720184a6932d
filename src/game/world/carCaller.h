#pragma once
// A volume that shows `missionCall` (the call-the-truck notice) while the player stands in it:
// on at entry and again at every physics step inside, so something else hiding it does not
// last; off when the player leaves.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class carCaller : public platform::scene::Component {
public:
    platform::scene::ObjectRef missionCall;

    void triggerEnter(platform::physics::Collider& other) override;
    void triggerStay(platform::physics::Collider& other) override;
    void triggerLeave(platform::physics::Collider& other) override;

    static void describe(platform::scene::TypeBuilder<carCaller>& t);

private:
    void show(platform::physics::Collider& other, bool on);
};

}  // namespace game
