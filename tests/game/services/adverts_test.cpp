// Adverts: the game's two advert components against a recording plug-in (the order of calls,
// handlers registered once however often they are switched, one survivor each), and the
// house-ad network for real (loads in a later frame, failures, the interstitial's countdown
// and the pause it holds).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/banner.h"
#include "game/services/test_gpg_menu.h"
#include "harness/game_harness.h"
#include "platform/scene/reflect.h"
#include "platform/services/ad_plugin.h"
#include "platform/services/house_ads.h"
#include "platform/store/log_capture.h"
#include "platform/render/screen.h"
#include "platform/time/clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace platform::services;
using testing::ElementsAre;
using testing::HasSubstr;
using testing_support::GameHarness;

// A plug-in subclass writes the overridden calls into one shared list and then forwards to its
// base class, so tests can compare call order and still watch house ads load, show and close. The
// list is static because scene loading creates the plug-in objects, out of the tests' reach. The
// fixture clears it before each test, and a test may clear it again to look at a single step.
// Requests are answered in a later frame, so tests call, step the harness and then look. The tests
// outside the fixture cover ad unit names and the strip the banner takes from the canvas.
std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
}

// Each entry is written before the base call, so whatever the base sets off in turn is listed
// after its cause. Entries don't name their object: both plug-ins of the menu scene write into one
// sequence.
class RecordingAdPlugin : public AdPlugin {
public:
    void create(const std::string& banner, AdSize size, bool atTop, const std::string& interstitial,
                bool test) override {
        // A bool prints as 1 or 0, and a missing interstitial unit leaves empty brackets, which
        // gives the "top=1 [] test=0" matched below.
        calls().push_back("create " + banner + " top=" + std::to_string(atTop) + " [" + interstitial +
                          "] test=" + std::to_string(test));
        AdPlugin::create(banner, size, atTop, interstitial, test);
    }
    void requestBanner() override { calls().push_back("request banner"), AdPlugin::requestBanner(); }
    void showBanner() override { calls().push_back("show banner"), AdPlugin::showBanner(); }
    void hideBanner() override { calls().push_back("hide banner"), AdPlugin::hideBanner(); }
    void requestInterstitial() override {
        calls().push_back("request interstitial"), AdPlugin::requestInterstitial();
    }
    void showInterstitial() override { calls().push_back("show interstitial"), AdPlugin::showInterstitial(); }

    // The member pointers are the base's own, so closing or following an advert leaves no entry in
    // the call list.
    static void describe(platform::scene::TypeBuilder<RecordingAdPlugin>& t) {
        t.operation("CloseInterstitial", &AdPlugin::CloseInterstitial)
            .operation("FollowInterstitial", &AdPlugin::FollowInterstitial)
            .operation("FollowBanner", &AdPlugin::FollowBanner);
    }
};

class Adverts : public ::testing::Test {
protected:
    // The scenes name this type in their JSON, so it has to be registered before the first one
    // loads. Once is enough for the whole suite.
    static void SetUpTestSuite() {
        platform::scene::TypeRegistry::instance().add<RecordingAdPlugin>("RecordingAdPlugin");
    }
    void SetUp() override { calls().clear(); }
    void TearDown() override {
        game.load("intro");  // the survivors go with the engine; nothing leaks into the next test
        // The failure switch and the time scale live outside the fixture. A test that ends with
        // loads failing or time stopped would otherwise carry that into the next one.
        houseAds().failLoads = false;
        platform::time::setScale(1);
    }

    // The extra text is pasted straight after the last object, so it must begin with a comma
    // unless it is empty. The banner's object comes before the menu's, and the tests rely on its
    // calls being listed first.
    void loadMenu(const std::string& extra = "") {
        game.loadJson(R"({"objects": [
            {"name": "Adverts", "components": [{"type": "RecordingAdPlugin"}, {"type": "Banner"}]},
            {"name": "AdvertsMenu", "components": [{"type": "RecordingAdPlugin"}, {"type": "testGPGMenu"}]},
            {"name": "Cover", "tag": "black", "components": []})" + extra + "]}");
        game.step();
    }
    // Real seconds pass for the network; the harness steps fixed frames.
    void waitReal(float seconds) { game.stepSeconds(seconds); }

    GameHarness game;
};

TEST_F(Adverts, BannerCreatesRequestsHidesThenShowsAndTheMenuOnlyCreates) {
    loadMenu();
    // An assertion, because the lines below index the list up to its fifth entry.
    ASSERT_EQ(calls().size(), 5u);
    EXPECT_THAT(calls()[0], HasSubstr("create ca-app-pub-"));
    EXPECT_THAT(calls()[0], HasSubstr("top=1 [] test=0"));
    EXPECT_EQ(calls()[1], "request banner");
    EXPECT_EQ(calls()[2], "hide banner");
    EXPECT_EQ(calls()[3], "show banner");
    // This entry is the menu's create: its interstitial unit stands between the brackets, where
    // the banner's create had nothing. It is the last of the five, so the menu requests nothing by
    // itself.
    EXPECT_THAT(calls()[4], HasSubstr("top=1 [ca-app-pub-"));
    waitReal(1);
    // The lookup by base type finds the recording subclass.
    auto* banner = game.at("Adverts").getComponent<AdPlugin>();
    EXPECT_TRUE(banner->bannerShown());
    EXPECT_NE(game.find("AdBanner"), nullptr);
}

// The field reads the other way round from its name: with "hidden" false the banner is requested
// and hidden, and no show follows.
TEST_F(Adverts, ABannerLeftVisibleFalseIsRequestedAndHiddenNeverShown) {
    game.loadJson(R"({"objects": [{"name": "Adverts", "components": [
        {"type": "RecordingAdPlugin"}, {"type": "Banner", "hidden": false}]}]})");
    game.step();
    waitReal(1);
    // Compared after the wait, so a show set off by the finished load would turn up here too.
    EXPECT_THAT(calls(), ElementsAre(testing::StartsWith("create"), "request banner", "hide banner"));
    EXPECT_FALSE(game.at("Adverts").getComponent<AdPlugin>()->bannerShown());
}

TEST_F(Adverts, EachLoadedEventShowsOnceHoweverOftenTheMenuWasSwitched) {
    loadMenu();
    auto& menuObject = game.at("AdvertsMenu");
    for (int i = 0; i < 3; ++i) {
        menuObject.setActive(false);
        menuObject.setActive(true);
    }
    // The menu is enabled once by the load and three times by the loop. Handlers added on enabling
    // and not removed on disabling would count four.
    EXPECT_EQ(InterstitialEvents::loaded.handlerCount(), 1u);
    EXPECT_EQ(InterstitialEvents::closed.handlerCount(), 1u);
    calls().clear();
    menuObject.getComponent<game::testGPGMenu>()->showInterstitial();
    // Nothing has loaded yet, so the first show comes with the request itself. The loaded event
    // then brings the second show, and a second handler would have added a third.
    EXPECT_THAT(calls(), ElementsAre("request interstitial", "show interstitial"));
    waitReal(1);
    EXPECT_THAT(calls(), ElementsAre("request interstitial", "show interstitial", "show interstitial"));
}

TEST_F(Adverts, TheInterstitialStopsTimeShowsItsCloseAfterTheCountdownAndClosingHidesTheCover) {
    testing_support::TempFolder folder;
    platform::testing::LogCapture log(folder);
    // Set before the scene loads, because the opened and closed lines looked for below are under
    // the warning level that the harness keeps.
    platform::log::setThreshold(platform::log::Level::info);
    loadMenu();
    auto* menu = game.at("AdvertsMenu").getComponent<game::testGPGMenu>();
    menu->showInterstitial();
    waitReal(1);
    ASSERT_TRUE(menu->admob->interstitialShown());
    EXPECT_EQ(platform::time::scale(), 0);
    EXPECT_FALSE(game.at("AdInterstitial/Close").activeSelf()) << "the close control waits";
    waitReal(3);
    // The time scale has been 0 since the advert opened, yet the control appears within these
    // three seconds, so the countdown does not run on scaled time.
    EXPECT_TRUE(game.at("AdInterstitial/Close").activeSelf());
    game.click("AdInterstitial/Close");
    game.step(2);
    EXPECT_FALSE(menu->admob->interstitialShown());
    EXPECT_EQ(platform::time::scale(), 1);
    EXPECT_FALSE(game.at("Cover").activeSelf()) << "the black cover was left up";
    EXPECT_THAT(log.text(), HasSubstr("InterstitialOpened"));
    EXPECT_THAT(log.text(), HasSubstr("InterstitialClosed"));
    platform::log::setThreshold(platform::log::Level::warning);
}

TEST_F(Adverts, AFailedLoadComesInALaterFrameAndTakesTheCoverDown) {
    // Set before the scene loads, so the failure is already in force for the first request.
    houseAds().failLoads = true;
    loadMenu();
    auto* menu = game.at("AdvertsMenu").getComponent<game::testGPGMenu>();
    int failed = 0;
    int id = InterstitialEvents::failedToLoad.add([&] { ++failed; });
    menu->showInterstitial();
    EXPECT_EQ(failed, 0) << "not inside the call";
    waitReal(1);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(game.at("Cover").activeSelf());
    // The handler holds a reference to a local counter, so it must be removed before the counter
    // goes out of scope.
    InterstitialEvents::failedToLoad.remove(id);
}

TEST_F(Adverts, ALaterLoadOfTheirSceneKeepsOneOfEach) {
    loadMenu();
    // Each further load brings a new copy of both advert objects while the earlier ones outlive
    // the scene change. The counts below are four of each if duplicates are not dropped.
    for (int i = 0; i < 3; ++i) loadMenu();
    game.step();
    EXPECT_EQ(game.scene().findAllWithTag("black").size(), 1u);
    int banners = 0, menus = 0;
    for (auto& root : game.scene().roots()) {
        banners += root->getComponent<game::Banner>() != nullptr;
        menus += root->getComponent<game::testGPGMenu>() != nullptr;
    }
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(InterstitialEvents::loaded.handlerCount(), 1u);
}

TEST(AdUnits, OnlyTheNetworksFormLoads) {
    // The accepted form is the prefix, sixteen digits, a slash and ten digits. The rejected rows
    // are an empty unit, a publisher number one digit short, a dash for the slash, a letter in the
    // last place and a cut prefix.
    for (auto [unit, ok] : std::vector<std::pair<const char*, bool>>{
             {"ca-app-pub-7310582946103387/4419026583", true}, {"", false},
             {"ca-app-pub-731058294610338/4419026583", false}, {"ca-app-pub-7310582946103387-4419026583", false},
             {"ca-app-pub-7310582946103387/441902658x", false}, {"pub-7310582946103387/4419026583", false}})
        EXPECT_EQ(wellFormedAdUnit(unit), ok) << unit;
    EXPECT_EQ(smartBannerHeight(360), 32);
    EXPECT_EQ(smartBannerHeight(720), 50);
    EXPECT_EQ(smartBannerHeight(1080), 90);
}

}  // namespace

namespace {

// Every control of the level-select screen sits below the banner's strip once it shows.
TEST(AdvertBanner, TheMenuKeepsTheStripClear) {
    GameHarness game;
    game.load("levelMenu");
    game.stepSeconds(1);
    const float strip = bannerStripPixels();
    // With nothing reserved the comparisons below would prove nothing, so the banner must be up
    // first.
    ASSERT_GT(platform::ui::reservedTop(), 0);
    std::vector<platform::ui::RectTransform*> rects;
    game.at("Canvas").getComponentsInChildren(rects, false);
    ASSERT_FALSE(rects.empty());
    for (auto* r : rects)
        EXPECT_GE(r->screenRect().y, strip - 0.5f) << r->object().name();
    game.load("intro");
}

}  // namespace

namespace {

// A smart banner's heights are dp, so the strip is as tall in the hand on a low- and a
// high-density phone, and the strip the canvases keep clear of is the banner's own.
struct BannerScreen {
    const char* what;
    int width, height;
    float pixelsPerDp;  // 0: the screen does not say
    float stripDp;
};

TEST(AdvertBanner, IsASmartBannerInDpOnEveryScreen) {
    // The expected strip follows from the height in dp. For example, 1080 pixels at 3 px/dp are
    // 360 dp, which gives 32 dp or 96 pixels; 1600 pixels at 2 px/dp are 800 dp, which gives 90 dp
    // or 180 pixels.
    const BannerScreen screens[] = {
        {"a phone at 1 px/dp", 800, 360, 0, 32},
        {"a phone at 3 px/dp", 2400, 1080, 0, 32},
        {"a tablet that gives its density", 2560, 1600, 2, 90},
        {"a desktop window at 1 px/dp", 1280, 720, 1, 50},
    };
    // Size and density are shared by the whole process, so the size is saved here and put back at
    // the end.
    const int savedWidth = platform::render::Screen::width(), savedHeight = platform::render::Screen::height();
    for (const BannerScreen& s : screens) {
        SCOPED_TRACE(s.what);
        // Both are set before the harness and the scene exist, so the banner and the canvas are
        // laid out for this screen from the start.
        platform::render::Screen::setSize(s.width, s.height);
        platform::ui::setScreenDensity(s.pixelsPerDp);
        GameHarness game;
        game.load("levelMenu");
        game.stepSeconds(1);
        platform::scene::Object* strip = game.find("AdBanner/Strip");
        ASSERT_NE(strip, nullptr);
        const float pixels = strip->getComponent<platform::ui::RectTransform>()->screenRect().height;
        EXPECT_NEAR(pixels / platform::ui::pixelsPerDp(), s.stripDp, 0.5f);
        EXPECT_NEAR(platform::ui::reservedTop(), pixels, 0.5f);
        // Canvas size times scale factor gives pixels. On the 1080-pixel phone that leaves 1080 -
        // 96 = 984 for the menu.
        EXPECT_NEAR(game.at("Canvas").getComponent<platform::ui::Canvas>()->size().y *
                        game.at("Canvas").getComponent<platform::ui::Canvas>()->scaleFactor(),
                    float(s.height) - pixels, 0.5f)
            << "the menu lays out below the strip";
        game.load("intro");
    }
    platform::ui::setScreenDensity(0);
    platform::render::Screen::setSize(savedWidth, savedHeight);
}

}  // namespace
