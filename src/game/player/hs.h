#pragma once
// A fighter's head zone: a collider object tagged "HeadShot". The player's weapon calls
// headshot when a bullet strikes it.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class hs : public platform::scene::Component {
public:
    platform::scene::ObjectRef isisRat;  // the fighter (carrying `enemy`) the zone belongs to

    // Takes 60 off the fighter's health and lets it decide whether it goes down. Does nothing
    // when isisRat is gone or carries no `enemy`.
    void headshot();

    static void describe(platform::scene::TypeBuilder<hs>& t);
};

}  // namespace game
