#pragma once
// The game's one-shot sounds. They play at the player's volume setting (the key "volume"); the
// blast of an explosion is the one sound that ignores it.

#include "platform/math/math.h"
#include "platform/scene/asset.h"

namespace game {

// Plays `clip` once at a world position, at the volume the store holds under "volume".
void playGameSound(const platform::scene::SoundClip& clip, platform::Vec3 position);

}  // namespace game
