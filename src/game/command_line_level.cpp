/*
 * Starts a level by its number: the level table supplies the city, and CityLoad::now loads it at
 * once.
 */
#include "game/command_line_level.h"

#include "game/base/level_start.h"
#include "game/base/level_table.h"

namespace game {

void startLevelFromCommandLine(platform::scene::SceneManager& scenes, int level) {
    startLevel(scenes, levelTable().cityOfLevel(level), level, CityLoad::now);
}

}  // namespace game
