/*
 * Hooks the house adverts' link handler to the store pages.
 */
#include "game/services/advert_links.h"

#include <string_view>

#include "game/base/store_links.h"
#include "platform/services/house_ads.h"

namespace game {

void installAdvertLinks() {
    platform::services::houseAds().openLink = [](std::string_view opens) {
        // Any value other than "sister" leads to this game's own page.
        openStorePage(opens == "sister" ? StorePage::sisterGame : StorePage::game);
    };
}

}  // namespace game
