/*
 * Gives the menu buttons outside the levels their actions. Each one hands over to a platform
 * service or a shared helper, and the component keeps no state of its own.
 */
#include "game/flow/options.h"

#include "game/base/scene_names.h"
#include "game/base/store_links.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace game {

void options::start() { platform::time::setScale(1); }

void options::rategame() { openStorePage(StorePage::game); }

void options::training() { platform::scene::load(SceneNames::training); }

void options::quit() { platform::services::quit(); }

// The store is emptied before the load, so the level buttons start from blank flags and only the
// first level of each city is open.
void options::resetGame() {
    platform::store::deleteAll();
    platform::scene::load(SceneNames::levelMenu);
}

void options::describe(platform::scene::TypeBuilder<options>& t) {
    t.operation("rategame", &options::rategame)
        .operation("training", &options::training)
        .operation("quit", &options::quit)
        .operation("resetGame", &options::resetGame);
}

}  // namespace game
