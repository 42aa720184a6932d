#pragma once
// Registers the game's component types under their scene-data names (the program registers
// the engine's first).

namespace game {
void registerComponents();
}
