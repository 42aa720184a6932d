#pragma once
// Starting a level, from its level-select button or from `velmor --level N`.

#include "platform/scene/scene_manager.h"

namespace game {

// When the built city takes the current scene's place: at once (before the first frame), or at
// the end of the frame, as every load a control asks for does.
enum class CityLoad { now, atFrameEnd };

// Builds the city's scene first, so that a missing or broken scene leaves the store untouched;
// then stores the chosen city and level and makes the built city current. Throws
// platform::scene::LoadError (one line naming the file).
void startLevel(platform::scene::SceneManager& scenes, int city, int level, CityLoad when);

}  // namespace game
