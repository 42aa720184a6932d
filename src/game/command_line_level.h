#pragma once
// `velmor --level N`: starts level N as its level-select button would, locked or not.

namespace platform::scene {
class SceneManager;
}

namespace game {
// Starts the level's city at once (game/base/level_start.h); throws platform::scene::LoadError.
void startLevelFromCommandLine(platform::scene::SceneManager& scenes, int level);
}  // namespace game
