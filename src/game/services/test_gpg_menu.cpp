/*
 * Connects a menu object to its adverts: start sets up the banner and full-screen units from the
 * game settings, the public operations request, show or hide them, and handlers on the shared
 * interstitial events react to what happens. created must settle duplicate_ before start and
 * onEnable read it, because an extra instance neither sets up adverts nor listens.
 */
#include "game/services/test_gpg_menu.h"

#include "game/base/game_settings.h"
#include "game/services/advert_links.h"
#include "game/services/one_per_run.h"
#include "platform/core/log.h"
#include "platform/scene/object.h"
#include "platform/scene/refs.h"
#include "platform/scene/scene.h"

namespace game {
namespace {

using platform::services::InterstitialEvents;

// The cover is switched off when the advert ends, whether it was seen or never came.
bool hideBlackCover() {
    platform::scene::Object* cover = platform::scene::findWithTag("black");
    // False makes the closed handler skip its log line; the failure handler logs either way.
    if (!cover) return false;
    cover->setActive(false);
    return true;
}

}  // namespace

testGPGMenu* testGPGMenu::live() { return OnePerRun<testGPGMenu>::live(); }

// The loaded handler captures this, so it must not outlive the component.
testGPGMenu::~testGPGMenu() { unregisterHandlers(); }

void testGPGMenu::created() { duplicate_ = !OnePerRun<testGPGMenu>::claim(*this); }

void testGPGMenu::start() {
    if (duplicate_) return;
    installAdvertLinks();
    admob = object().getComponent<platform::services::AdPlugin>();
    // Without an AdPlugin on the same object admob stays null, and the methods that use it do
    // nothing.
    if (!admob) return;
    const auto& ads = gameSettings().ads;
    admob->create(ads.menuBannerUnit, platform::services::AdSize::smartBanner, true, ads.interstitialUnit,
                  false);
}

void testGPGMenu::onEnable() {
    if (duplicate_) return;
    // Overwriting the ids without this would leave earlier handlers registered with no way to
    // remove them.
    unregisterHandlers();
    handlers_ = {
        InterstitialEvents::closed.add([] {
            if (hideBlackCover()) platform::log::info("InterstitialClosed");
        }),
        InterstitialEvents::failedToLoad.add([] {
            hideBlackCover();
            platform::log::info("InterstitialFailedToLoad");
        }),
        InterstitialEvents::leftApplication.add([] { platform::log::info("InterstitialLeftApplication"); }),
        InterstitialEvents::opened.add([] { platform::log::info("InterstitialOpened"); }),
        InterstitialEvents::loaded.add([this] { HandleInterstitialLoaded(); }),
    };
}

void testGPGMenu::unregisterHandlers() {
    // The slots follow the order of the list in onEnable; changing one order alone would hand an
    // id to the wrong event.
    InterstitialEvents::closed.remove(handlers_[0]);
    InterstitialEvents::failedToLoad.remove(handlers_[1]);
    InterstitialEvents::leftApplication.remove(handlers_[2]);
    InterstitialEvents::opened.remove(handlers_[3]);
    InterstitialEvents::loaded.remove(handlers_[4]);
    // Zeroed so that onDisable, removed and the destructor can run in turn without removing the
    // same id twice.
    handlers_ = {};
}

void testGPGMenu::onDisable() { unregisterHandlers(); }

void testGPGMenu::removed() {
    unregisterHandlers();
    OnePerRun<testGPGMenu>::release(*this);
}

void testGPGMenu::showInterstitial() {
    if (!admob) return;
    // An advert that is still loading when the next line runs is shown later by
    // HandleInterstitialLoaded.
    admob->requestInterstitial();
    admob->showInterstitial();
}

void testGPGMenu::bannerHide() {
    if (admob) admob->hideBanner();
}

void testGPGMenu::HandleInterstitialLoaded() {
    if (admob) admob->showInterstitial();
}

void testGPGMenu::describe(platform::scene::TypeBuilder<testGPGMenu>& t) {
    t.operation("showInterstitial", &testGPGMenu::showInterstitial)
        .operation("bannerHide", &testGPGMenu::bannerHide);
}

}  // namespace game
