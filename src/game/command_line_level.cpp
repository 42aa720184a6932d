#include "game/command_line_level.h"

#include "game/base/progress_keys.h"

#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace game {

void startLevelFromCommandLine(platform::scene::SceneManager& scenes, int level) {
    int city = ProgressKeys::cityOfLevel(level);
    const platform::scene::BuildEntry* entry = scenes.entry(city);
    if (!entry)
        throw platform::scene::LoadError("build.json: /scenes: no city scene at build index " +
                                         std::to_string(city));
    auto scene = scenes.build(*entry);
    platform::store::setInt(ProgressKeys::levelCity, city);
    platform::store::setInt(ProgressKeys::levelClick, level);
    scenes.replaceWith(std::move(scene));
}

}  // namespace game
