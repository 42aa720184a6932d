/*
 * Picks the package for the requested page from the current settings, builds the store address
 * from it and opens that.
 */
#include "game/base/store_links.h"

#include "game/base/game_settings.h"
#include "platform/services/app_services.h"

namespace game {

void openStorePage(StorePage page) {
    const GameSettings::Store& store = gameSettings().store;
    const std::string& package = page == StorePage::game ? store.gamePackage : store.sisterPackage;
    platform::services::openUrl(platform::services::storeDetailsUrl(store.host, package));
}

}  // namespace game
