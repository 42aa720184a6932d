/*
 * Claims the single run-wide place in created, sets up the advert in start and gives the place
 * back in removed. Creation comes first because start depends on the outcome of the claim.
 */
#include "game/services/banner.h"

#include "game/base/game_settings.h"
#include "game/services/advert_links.h"
#include "game/services/one_per_run.h"
#include "platform/scene/object.h"

namespace game {

Banner* Banner::live() { return OnePerRun<Banner>::live(); }

void Banner::created() { duplicate_ = !OnePerRun<Banner>::claim(*this); }

void Banner::start() {
    // A copy may still reach start although its removal was requested, and must not request a
    // second banner.
    if (duplicate_) return;
    installAdvertLinks();
    admob = object().getComponent<platform::services::AdPlugin>();
    if (!admob) return;
    admob->create(gameSettings().ads.bannerUnit, platform::services::AdSize::smartBanner, true, "", false);
    admob->requestBanner();
    admob->hideBanner();
    // The flag is read as a request to show: true on entry shows the banner, then it turns false.
    if (hidden) {
        admob->showBanner();
        hidden = false;
    }
}

void Banner::removed() { OnePerRun<Banner>::release(*this); }

void Banner::describe(platform::scene::TypeBuilder<Banner>& t) { t.field("hidden", &Banner::hidden); }

}  // namespace game
