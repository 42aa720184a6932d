/*
 * Looks up the city by build index, builds its scene, records the choice in the store and then
 * switches scenes. The level number is handed on through the store, not as an argument to the
 * scene.
 */
#include "game/base/level_start.h"

#include <string>

#include "game/base/progress_keys.h"
#include "platform/scene/scene.h"
#include "platform/store/prefs.h"

namespace game {

void startLevel(platform::scene::SceneManager& scenes, int city, int level, CityLoad when) {
    const platform::scene::BuildEntry* entry = scenes.entry(city);
    if (!entry)
        throw platform::scene::LoadError("build.json: /scenes: no city scene at build index " +
                                         std::to_string(city));
    auto scene = scenes.build(*entry);
    // Both keys are written before the switch, so code that runs once the city is current reads
    // the new choice.
    platform::store::setInt(ProgressKeys::levelCity, city);
    platform::store::setInt(ProgressKeys::levelClick, level);
    if (when == CityLoad::now)
        scenes.replaceWith(std::move(scene));
    else
        scenes.request(std::move(scene));
}

}  // namespace game
