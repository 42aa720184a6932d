#pragma once
// `velmor --level N`: starts level N as its level-select button would, locked or not.

namespace platform::scene {
class SceneManager;
}

namespace game {
// Builds the city scene first, so a broken scene file leaves the store untouched; then writes
// the chosen city and level and makes the city current. Throws platform::scene::LoadError.
void startLevelFromCommandLine(platform::scene::SceneManager& scenes, int level);
}  // namespace game
