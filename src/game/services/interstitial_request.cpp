/*
 * Raises the cover, then passes the request to the live menu object.
 */
#include "game/services/interstitial_request.h"

#include "game/services/test_gpg_menu.h"
#include "platform/scene/object.h"

namespace game {

void InterstitialRequest::showInterstitial() {
    testGPGMenu* menu = testGPGMenu::live();
    // Checked before the cover goes up: with no advert to close or fail, nothing would take the
    // cover down again.
    if (!menu || !menu->admob) return;
    if (cover) cover->setActive(true);
    menu->showInterstitial();
}

void InterstitialRequest::describe(platform::scene::TypeBuilder<InterstitialRequest>& t) {
    t.field("cover", &InterstitialRequest::cover)
        .operation("showInterstitial", &InterstitialRequest::showInterstitial);
}

}  // namespace game
