/*
 * Runs a banner and full-screen interstitials for one component, driven by frame(). Requests only
 * store a finishing time in real seconds; frame() completes a load once that time has passed. The
 * banner's loaded and wanted flags meet in placeBanner, which spawns it when both hold and
 * afterwards only switches it on or off. The spawned adverts' buttons call back into the component
 * by operation name. Adverts and their turn counters are shared by all instances through
 * houseAds(), and the time scale and reserved top strip are global, so they must be given back
 * when an advert goes.
 */
#include "platform/services/ad_plugin.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/data_document.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/render/screen.h"
#include "platform/scene/object.h"
#include "platform/scene/spawn.h"
#include "platform/services/house_ads.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::services {

AdEvent InterstitialEvents::loaded, InterstitialEvents::opened, InterstitialEvents::closed,
    InterstitialEvents::failedToLoad, InterstitialEvents::leftApplication;

// Ids count up from 1 and are not reused, so removing an id twice cannot hit a later handler.
int AdEvent::add(Handler handler) {
    handlers_.emplace_back(next_, std::move(handler));
    return next_++;
}

void AdEvent::remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void AdEvent::raise() const {
    // A handler may add or remove handlers: call those that were there when it was raised.
    const auto now = handlers_;
    // A handler removed during this round is still called in it; one added waits for the next
    // raise.
    for (const auto& [id, handler] : now) handler();
}

namespace {

// The characters are taken as unsigned because isdigit is undefined for negative values.
bool allDigits(std::string_view text, size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Does nothing when the root, the child or its Text is missing, so a prefab may leave a label out.
void setText(scene::Object* root, std::string_view path, const std::string& text) {
    scene::Object* o = root ? root->findBelow(path) : nullptr;
    if (auto* t = o ? o->getComponent<ui::Text>() : nullptr) t->text = text;
}

// The binding holds the operation's name, not a function pointer, so the name must match one
// registered in describe().
void bindClick(scene::Object* root, std::string_view child, const scene::Component& target,
               const char* operation) {
    scene::Object* o = root ? root->findChild(child) : nullptr;
    if (auto* b = o ? o->getComponent<ui::Button>() : nullptr)
        b->onClick = {
            scene::Binding{scene::ObjectRef(&target.object()), target.type().name, operation}};
}

// Hands pieces out in turn: with three pieces and next at 4, it returns piece 1 and leaves next at
// 5. The pointer is into the list, so it holds only until the adverts are loaded again.
const HouseAd* pick(const std::vector<HouseAd>& pieces, size_t& next) {
    if (pieces.empty()) return nullptr;
    return &pieces[next++ % pieces.size()];
}

// Unscaled time, so loads and the close countdown keep running while an interstitial holds the
// time scale at 0.
double realNow() {
    return time::unscaledTime();
}

// The program loads the adverts at start; a run without it (a test) loads them on first use.
void loadAdvertsOnce() {
    auto& network = houseAds();
    // One filled list counts as loaded. After a failure that left both empty, the next create()
    // tries again.
    if (!network.banners.empty() || !network.interstitials.empty()) return;
    try {
        loadHouseAds(core::contentDir());
    } catch (const core::DataError& e) {
        log::error(std::string("adverts: ") + e.what());
    }
}

}  // namespace

// The limits are inclusive: 400 dp gives 32 and 401 gives 50; 720 gives 50 and 721 gives 90.
int smartBannerHeight(int screenHeightDp) {
    if (screenHeightDp <= 400) return 32;
    if (screenHeightDp <= 720) return 50;
    return 90;
}

float bannerStripPixels() {
    const float density = ui::pixelsPerDp();
    // For example, 1920 pixels at 3 pixels per dp are 640 dp, which gives a 50 dp banner, or 150
    // pixels.
    const int heightDp = int(std::lround(float(render::Screen::height()) / density));
    return std::round(float(smartBannerHeight(heightDp)) * density);
}

bool wellFormedAdUnit(std::string_view unit) {
    constexpr std::string_view prefix = "ca-app-pub-";
    if (unit.substr(0, prefix.size()) != prefix) return false;
    unit.remove_prefix(prefix.size());
    const size_t slash = unit.find('/');
    // The exact digit counts also rule out a second slash or trailing text.
    return slash != std::string_view::npos && allDigits(unit.substr(0, slash), 16) &&
           allDigits(unit.substr(slash + 1), 10);
}

// The unit ids are stored unchecked: the banner's is checked when it is requested, the
// interstitial's when its load finishes.
void AdPlugin::create(const std::string& bannerUnit, AdSize, bool atTop,
                      const std::string& interstitialUnit, bool) {
    loadAdvertsOnce();
    created_flag_ = true;
    bannerUnit_ = bannerUnit;
    interstitialUnit_ = interstitialUnit;
    atTop_ = atTop;
}

void AdPlugin::requestBanner() {
    if (!created_flag_) return;
    // A failed banner load is not reported: the plug-in's banner events are not used.
    if (!wellFormedAdUnit(bannerUnit_) || houseAds().failLoads || houseAds().banners.empty()) {
        log::warning("adverts: no banner for unit \"" + bannerUnit_ + "\"");
        return;
    }
    // Asking again during the wait starts the wait over.
    bannerLoading_ = true;
    bannerReadyAt_ = realNow() + houseAds().loadSeconds;
}

// Before the load has finished this only records the wish, and finishBannerLoad() then shows the
// banner, so request and show may come in either order.
void AdPlugin::showBanner() {
    if (!created_flag_) return;
    bannerWanted_ = true;
    placeBanner();
}

void AdPlugin::hideBanner() {
    if (!created_flag_) return;
    bannerWanted_ = false;
    placeBanner();
}

bool AdPlugin::bannerShown() const {
    return banner_ && banner_->activeSelf();
}

// Failures are found when the load finishes, so failedToLoad is raised from frame() and not inside
// this call.
void AdPlugin::requestInterstitial() {
    if (!created_flag_) return;
    interstitialLoads_.push_back(realNow() + houseAds().loadSeconds);
}

void AdPlugin::showInterstitial() {
    if (!created_flag_ || !interstitialLoaded_ || interstitial_) return;
    const HouseAd* piece = pick(houseAds().interstitials, houseAds().nextInterstitial);
    scene::Object* root =
        piece ? scene::spawn(scene::Prefab{kInterstitialPrefab}, Vec3{}) : nullptr;
    // When nothing was spawned the loaded flag stays set, so a later call can try again with the
    // next piece.
    if (!root) return;
    interstitialLoaded_ = false;
    interstitialPiece_ = piece->opens;
    setText(root, "Title", piece->title);
    setText(root, "Text", piece->text);
    bindClick(root, "Follow", *this, "FollowInterstitial");
    bindClick(root, "Close", *this, "CloseInterstitial");
    // Drops the previous advert's measurements in case this one has no close control to measure.
    corner_.reset();
    if (scene::Object* close = root->findChild("Close")) {
        close->setActive(false);
        auto* rect = close->getComponent<ui::RectTransform>();
        auto* text = close->getComponent<ui::Text>();
        if (rect)
            corner_ =
                CornerDesign{rect->sizeDelta, rect->anchoredPosition, text ? text->fontSize : 0};
    }
    interstitial_ = root;
    interstitialOpenedAt_ = realNow();
    // The scale must be saved before it is set to 0, as closing restores this value.
    scaleBefore_ = time::scale();
    time::setScale(0);
    InterstitialEvents::opened.raise();
}

bool AdPlugin::interstitialShown() const {
    return bool(interstitial_);
}

// The reference and the time scale are restored before the event, so a closed handler sees no
// interstitial and game time running as before. A second call does nothing.
void AdPlugin::CloseInterstitial() {
    if (!interstitial_) return;
    interstitial_->remove();
    interstitial_.reset(nullptr);
    time::setScale(scaleBefore_);
    InterstitialEvents::closed.raise();
}

// The advert stays open, and the event is raised even when no link opener is installed.
void AdPlugin::FollowInterstitial() {
    InterstitialEvents::leftApplication.raise();
    if (houseAds().openLink) houseAds().openLink(interstitialPiece_);
}

void AdPlugin::FollowBanner() {
    if (houseAds().openLink) houseAds().openLink(bannerPiece_);
}

void AdPlugin::finishBannerLoad() {
    bannerLoading_ = false;
    bannerLoaded_ = true;
    placeBanner();
}

void AdPlugin::placeBanner() {
    if (!bannerLoaded_) return;
    if (!banner_ && bannerWanted_) {
        const HouseAd* piece = pick(houseAds().banners, houseAds().nextBanner);
        scene::Object* root = piece ? scene::spawn(scene::Prefab{kBannerPrefab}, Vec3{}) : nullptr;
        if (!root) return;
        // Without this, replacing the scene would take the banner with it.
        root->keepAcrossLoads();
        bannerPiece_ = piece->opens;
        setText(root, "Strip/Title", piece->title);
        setText(root, "Strip/Text", piece->text);
        bindClick(root, "Strip", *this, "FollowBanner");
        banner_ = root;
    }
    if (banner_) banner_->setActive(bannerWanted_);
    reserveBannerStrip();
}

// An instance that holds no strip returns early, so it does not clear one held by another. While
// shown, the height is set anew on each call, and frame() calls this so that it follows the
// screen.
void AdPlugin::reserveBannerStrip() {
    const bool shown = banner_ && bannerWanted_;
    if (!shown && !reserved_) return;
    reserved_ = shown;
    ui::setReservedTop(shown ? bannerStripPixels() : 0);
}

AdPlugin::~AdPlugin() {
    if (reserved_) ui::setReservedTop(0);
}

void AdPlugin::finishInterstitialLoad() {
    const bool fails = !wellFormedAdUnit(interstitialUnit_) || houseAds().failLoads ||
                       houseAds().interstitials.empty();
    if (fails) {
        InterstitialEvents::failedToLoad.raise();
        return;
    }
    interstitialLoaded_ = true;
    InterstitialEvents::loaded.raise();
}

void AdPlugin::frame() {
    const double now = realNow();
    if (bannerLoading_ && now >= bannerReadyAt_) finishBannerLoad();
    // Loads finish in the order they were asked for, each in its own frame at the earliest.
    if (!interstitialLoads_.empty() && now >= interstitialLoads_.front()) {
        // Removed before finishing, because the handlers raised there may request another load and
        // change this list.
        interstitialLoads_.erase(interstitialLoads_.begin());
        finishInterstitialLoad();
    }
    if (banner_) {
        reserveBannerStrip();
        // The strip's size is in canvas units: 150 pixels at a scale factor of 2 are 75 units.
        if (auto* strip = banner_->findChild("Strip"))
            if (auto* rect = strip->getComponent<ui::RectTransform>())
                if (auto* canvas = rect->canvas())
                    rect->sizeDelta.y = bannerStripPixels() / canvas->scaleFactor();
    }
    if (interstitial_) {
        // With a wait of 3 seconds and 1.2 gone, 1.8 are left and the countdown reads 2. At zero
        // the text empties and the close control appears.
        const float left = houseAds().closeAfterSeconds - float(now - interstitialOpenedAt_);
        scene::Object* close = interstitial_->findChild("Close");
        if (close && !close->activeSelf() && left <= 0) close->setActive(true);
        setText(interstitial_.get(), "Countdown", left > 0 ? std::to_string(int(left) + 1) : "");
        fitCornerControls();
    }
}

// A thumb's press, kTouchTargetDp on each side, on every screen: where the canvas scales the
// close control below it, it grows, keeping its margin from the corner, and its mark with it.
void AdPlugin::fitCornerControls() {
    if (!corner_) return;
    for (const char* name : {"Close", "Countdown"}) {
        scene::Object* o = interstitial_->findChild(name);
        auto* rect = o ? o->getComponent<ui::RectTransform>() : nullptr;
        auto* canvas = rect ? rect->canvas() : nullptr;
        if (!canvas || !(canvas->scaleFactor() > 0)) continue;
        // Converts dp to canvas units: 44 dp at 3 pixels per dp and a scale factor of 2 are 66
        // units.
        const float least = kTouchTargetDp * ui::pixelsPerDp() / canvas->scaleFactor();
        const Vec2 size = {std::max(corner_->size.x, least), std::max(corner_->size.y, least)};
        // Worked out from the stored design, not the current rect, so running every frame does not
        // add up. A 40-unit control centred at -30 has a margin of 10; grown to 66 units, its
        // centre moves to -43.
        const Vec2 margin = {-corner_->position.x - corner_->size.x / 2,
                             -corner_->position.y - corner_->size.y / 2};
        rect->sizeDelta = size;
        rect->anchoredPosition = {-(margin.x + size.x / 2), -(margin.y + size.y / 2)};
        if (name == std::string_view("Close"))
            if (auto* text = o->getComponent<ui::Text>())
                text->fontSize =
                    int32_t(std::lround(float(corner_->fontSize) * size.y / corner_->size.y));
    }
}

// The spawned adverts are separate root objects, so they are removed explicitly. An open
// interstitial would otherwise leave the game at time scale 0. Clearing reserved_ keeps the
// destructor from resetting the strip again.
void AdPlugin::removed() {
    if (banner_) banner_->remove();
    if (reserved_) ui::setReservedTop(0);
    reserved_ = false;
    if (interstitial_) {
        interstitial_->remove();
        time::setScale(scaleBefore_);
    }
}

void AdPlugin::describe(scene::TypeBuilder<AdPlugin>& t) {
    t.operation("CloseInterstitial", &AdPlugin::CloseInterstitial)
        .operation("FollowInterstitial", &AdPlugin::FollowInterstitial)
        .operation("FollowBanner", &AdPlugin::FollowBanner);
}

void registerAdComponents() {
    scene::TypeRegistry::instance().add<AdPlugin>("AdPlugin");
}

}  // namespace platform::services
