#pragma once
// A blast: the component on a spawned explosion effect. When it starts it pushes away every
// physics body whose own object has a collider within `radius` (all layers), with the engine's
// explosion force lifting from 3 m below the centre, and plays `explode` at full volume, whatever
// the player's volume setting.

#include <string>

#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class addExplosion : public platform::scene::Component {
public:
    float radius = 5;  // metres: the reach, for finding bodies and for the push's fall-off
    float power = 10;  // strength of the explosion force (a force over one step, not an impulse)
    platform::scene::SoundClip explode;

    void start() override;

    // "radius: expected a value of 0 or more", "power: ..."; "" when fine.
    std::string validate() const override;
    static void describe(platform::scene::TypeBuilder<addExplosion>& t);
};

}  // namespace game
