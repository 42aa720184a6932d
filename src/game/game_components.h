#pragma once
// Registers the game's component types (and the engine's) under their scene-data names.

namespace game {
void registerComponents();
}
