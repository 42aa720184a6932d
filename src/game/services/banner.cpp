#include "game/services/banner.h"

#include "game/base/game_settings.h"
#include "game/services/advert_links.h"
#include "platform/scene/object.h"
#include "platform/scene/refs.h"

namespace game {
namespace {

// Weak: the survivor goes with the engine that held it.
platform::scene::ComponentRef<Banner>& liveBanner() {
    static platform::scene::ComponentRef<Banner> live;
    return live;
}

}  // namespace

Banner* Banner::live() { return liveBanner().get(); }

void Banner::created() {
    if (liveBanner() && liveBanner().get() != this) {
        duplicate_ = true;
        object().remove();
        return;
    }
    liveBanner() = this;
    object().keepAcrossLoads();
}

void Banner::start() {
    if (duplicate_) return;
    installAdvertLinks();
    admob = object().getComponent<platform::services::AdPlugin>();
    if (!admob) return;
    admob->create(gameSettings().ads.bannerUnit, platform::services::AdSize::smartBanner, true, "", false);
    admob->requestBanner();
    admob->hideBanner();
    if (hidden) {
        admob->showBanner();
        hidden = false;
    }
}

void Banner::removed() {
    if (liveBanner().get() == this) liveBanner().reset(nullptr);
}

void Banner::describe(platform::scene::TypeBuilder<Banner>& t) { t.field("hidden", &Banner::hidden); }

}  // namespace game
