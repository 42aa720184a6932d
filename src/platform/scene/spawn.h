#pragma once
// Spawning prefabs into the current scene at run time.

#include "platform/math/math.h"
#include "platform/scene/asset.h"

namespace platform::scene {

class Object;

// Builds the prefab as a new root object of the current scene at this world placement; its
// components get their created hooks now (when it is active) and start before their first
// step. Returns nullptr, with an error line, when the prefab cannot be built.
Object* spawn(const Prefab& prefab, Vec3 position, Quat rotation = Quat::identity());

}  // namespace platform::scene
