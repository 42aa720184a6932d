#pragma once
// A pickup lying in the level or dropped by a fighter. Its own tag says what it gives:
// "cartridge" a full magazine and one more spare, "vest" full health (not to a dead player).
// The player body (tag "Player") entering its trigger volume takes it once; then it is removed.
// Any other tag leaves the pickup where it is.

#include <cstdint>

#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class fire;

class cartridge : public platform::scene::Component {
public:
    platform::scene::SoundClip reLoadSound;  // an ammunition box taken
    platform::scene::SoundClip reLifeSound;  // a vest taken
    int32_t monkey = 0;  // 1 once taken: later contacts before the removal do nothing
    platform::scene::ObjectRef cameraposition;  // the object tagged "MainCamera"; sounds play there

    void start() override;
    void triggerEnter(platform::physics::Collider& other) override;

    static void describe(platform::scene::TypeBuilder<cartridge>& t);

private:
    void giveAmmunition(fire& player);
    void giveHealth(fire& player);
    void playAtCamera(const platform::scene::SoundClip& clip) const;
    void takeAway();
};

}  // namespace game
