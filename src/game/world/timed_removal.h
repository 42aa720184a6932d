#pragma once
// The clean-up of spawned effects (endExistence, endSplat): the object goes a fixed time after
// its component starts.

#include "platform/scene/component.h"

namespace game {

// Removes `owner`'s object `seconds` of scaled game time from now. The wait is a routine of
// `owner`, so removing the object earlier ends it.
void removeObjectAfter(platform::scene::Component& owner, float seconds);

}  // namespace game
