/*
 * Lets a button send the player back to the level-select scene; describe registers Open by name
 * for that.
 */
#include "game/flow/level_menu_link.h"

#include "game/base/scene_names.h"
#include "platform/scene/scene_manager.h"

namespace game {

void LevelMenuLink::Open() { platform::scene::load(SceneNames::levelMenu); }

void LevelMenuLink::describe(platform::scene::TypeBuilder<LevelMenuLink>& t) {
    t.operation("Open", &LevelMenuLink::Open);
}

}  // namespace game
