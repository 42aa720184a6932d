#include "game/game_components.h"

#include "game/flow/cam_res.h"
#include "game/flow/intro.h"
#include "game/flow/level_menu_link.h"
#include "game/flow/levels.h"
#include "game/flow/mission.h"
#include "game/flow/options.h"
#include "game/player/fire.h"
#include "platform/app/platform_components.h"
#include "platform/scene/reflect.h"

namespace game {

void registerComponents() {
    platform::app::registerPlatformComponents();
    auto& r = platform::scene::TypeRegistry::instance();
    // Game flow.
    r.add<mission>("mission");
    r.add<levels>("levels");
    r.add<intro>("intro");
    r.add<options>("options");
    r.add<camRes>("camRes");
    r.add<LevelMenuLink>("LevelMenuLink");
    // Player.
    r.add<fire>("fire");
}

}  // namespace game
