#include "game/game_components.h"

#include "platform/app/platform_components.h"
#include "platform/scene/reflect.h"

namespace game {

void registerComponents() {
    platform::app::registerPlatformComponents();
    auto& r = platform::scene::TypeRegistry::instance();
    (void)r;
}

}  // namespace game
