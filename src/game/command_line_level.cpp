#include "game/command_line_level.h"

#include "platform/app/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"

namespace game {

void startLevelFromCommandLine(platform::app::Engine& engine, int level) {
    int city = (level - 1) / 5 + 1;
    auto& scenes = engine.scenes();
    const platform::scene::BuildEntry* entry = scenes.entry(city);
    if (!entry)
        throw platform::scene::LoadError("build.json: /scenes: no city scene at build index " +
                                         std::to_string(city));
    auto scene = scenes.build(*entry);
    platform::store::setInt("levelCity", city);
    platform::store::setInt("levelClick", level);
    scenes.replaceWith(std::move(scene));
}

}  // namespace game
