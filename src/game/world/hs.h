#pragma once
// A fighter's head zone: a collider object tagged "HeadShot". A bullet that strikes it reaches
// the fighter through headshot.

#include "game/player/shot_target.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class hs : public platform::scene::Component, public ShotTarget {
public:
    platform::scene::ObjectRef isisRat;  // the fighter (carrying `enemy`) the zone belongs to

    // Takes 60 off the fighter's health and lets it decide whether it goes down. Does nothing
    // when isisRat is gone or carries no `enemy`.
    void headshot();
    // A bullet through the zone: headshot (60 only, never the hit box's 20 as well).
    void takeBullet() override { headshot(); }

    static void describe(platform::scene::TypeBuilder<hs>& t);
};

}  // namespace game
