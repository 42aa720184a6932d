#pragma once
// The advertising plug-in: a component beside the game's advert components, one instance of
// the ad network each. Every operation on an instance that was not created does nothing.
// Adverts come from the house-ad network (house_ads.h): they load in a later frame, the banner
// is a strip at the top in the smart-banner height of the screen, the interstitial covers the
// screen, stops game time, and offers its close control after a short countdown.
//
// The five interstitial events are class-wide: a handler hears them from every instance.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace platform::services {

// A notification without arguments; handlers are called in the order they were added.
class AdEvent {
  public:
    using Handler = std::function<void()>;
    int add(Handler handler);
    void remove(int id);
    void raise() const;
    size_t handlerCount() const { return handlers_.size(); }

  private:
    std::vector<std::pair<int, Handler>> handlers_;
    int next_ = 1;
};

struct InterstitialEvents {
    static AdEvent loaded, opened, closed, failedToLoad, leftApplication;
};

enum class AdSize { smartBanner };

// The prefabs the plug-in spawns for the house adverts.
inline constexpr const char* kBannerPrefab = "ad_banner";
inline constexpr const char* kInterstitialPrefab = "ad_interstitial";

class AdPlugin : public scene::Component {
  public:
    // Virtual so that a test can record what the game asks of the plug-in.
    virtual void create(const std::string& bannerUnit, AdSize size, bool atTop,
                        const std::string& interstitialUnit, bool testDevice);
    virtual void requestBanner();
    virtual void showBanner();
    virtual void hideBanner();
    virtual void requestInterstitial();
    virtual void showInterstitial();

    bool isCreated() const { return created_flag_; }
    bool bannerLoaded() const { return bannerLoaded_; }
    bool bannerShown() const;
    bool interstitialShown() const;

    ~AdPlugin() override;
    void frame() override;
    void removed() override;
    // The interstitial's controls.
    void CloseInterstitial();
    void FollowInterstitial();
    void FollowBanner();

    static void describe(scene::TypeBuilder<AdPlugin>& t);

  private:
    void finishBannerLoad();
    void finishInterstitialLoad();
    void placeBanner();
    void reserveBannerStrip();
    void fitCornerControls();

    bool created_flag_ = false;
    std::string bannerUnit_, interstitialUnit_;
    bool atTop_ = true;

    bool bannerLoading_ = false, bannerLoaded_ = false, bannerWanted_ = false;
    double bannerReadyAt_ = 0;
    std::string bannerPiece_;
    scene::ObjectRef banner_;
    bool reserved_ = false;  // this instance's banner holds the top strip

    std::vector<double> interstitialLoads_;  // when each requested load finishes (real time)
    bool interstitialLoaded_ = false;
    std::string interstitialPiece_;
    scene::ObjectRef interstitial_;
    double interstitialOpenedAt_ = 0;
    // The close control's place as the advert's layout draws it, before it grows to a thumb's
    // size (the countdown shares it).
    struct CornerDesign {
        Vec2 size, position;
        int32_t fontSize = 0;
    };
    std::optional<CornerDesign> corner_;
    float scaleBefore_ = 1;
};

// The least side of a control the player taps, in dp.
inline constexpr float kTouchTargetDp = 44;

// A smart banner's height in dp for a screen this many dp tall: 32, 50 or 90.
int smartBannerHeight(int screenHeightDp);
// The banner strip's height in pixels on the screen in use, so that it is the same size in
// the hand on screens of every density.
float bannerStripPixels();
// Whether `unit` reads as an ad unit id: "ca-app-pub-" then 16 digits, "/", 10 digits.
bool wellFormedAdUnit(std::string_view unit);

void registerAdComponents();

}  // namespace platform::services
