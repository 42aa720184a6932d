#pragma once
// Owns the full-screen advert: asks for one on request and shows it, and shows it again
// whenever one has finished loading. Its object outlives scene changes and one serves the run.
// Its five handlers are registered while it is enabled and gone when it is disabled or removed,
// so each event runs its handler once however often it was switched.

#include <array>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/services/ad_plugin.h"

namespace game {

class testGPGMenu : public platform::scene::Component {
public:
    platform::services::AdPlugin* admob = nullptr;

    // Also when the engine goes without removing its objects one by one.
    ~testGPGMenu() override;
    void created() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void removed() override;

    void showInterstitial();
    void bannerHide();
    void HandleInterstitialLoaded();

    static testGPGMenu* live();
    static void describe(platform::scene::TypeBuilder<testGPGMenu>& t);

private:
    void unregisterHandlers();
    bool duplicate_ = false;
    std::array<int, 5> handlers_{};
};

}  // namespace game
