// The HUD of a level under way, its pause and success panels, the level-select screen and the
// settings panel over either, laid out on the screens a player brings: every control on
// screen, none over another, text that can be read and fits its place, touch controls a finger
// can hit, and the fight's controls where the thumbs of hands holding a phone in landscape rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/flow/settings_panel.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/render/screen.h"
#include "platform/store/prefs.h"
#include "platform/services/ad_plugin.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_clip.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"

namespace {

using namespace platform;
using scene::Object;

// A window (or phone screen) of this many pixels. Phones are measured in dp, 1/160 inch:
// phone screens of every density are about 360 dp tall in landscape. A portrait drawable only
// comes from a desktop window (a phone keeps the game in landscape), where a pixel is about a
// dp; it is letterboxed to a landscape band.
struct ScreenShape {
    const char* name;
    int width, height;
    float pixelsPerDp;
};

void PrintTo(const ScreenShape& s, std::ostream* out) { *out << s.name; }

const ScreenShape kShapes[] = {
    {"small phone 800x360", 800, 360, 1},
    {"720p phone 1280x720", 1280, 720, 2},
    {"20:9 phone 2400x1080", 2400, 1080, 3},
    {"portrait window 1080x2400", 1080, 2400, 1},
};

constexpr float kMinTextDp = 12;      // the smallest text a phone's own settings offer
constexpr float kMinTouchDp = 44;     // a fingertip's print
constexpr float kFightReach = 0.7f;   // of the screen height, from the nearer bottom corner
constexpr float kAnyReach = 1.0f;     // the same, for controls used between fights (pause)
constexpr float kSlackPixels = 0.5f;  // rounding of rects to pixels

// What a player sees or touches: an active element that draws something or takes a pointer.
// Overlays over their whole canvas (the hurt flash, a panel's backdrop) cover everything on
// purpose and are left out, and so is what a scrolling list clips away entirely; what it clips
// in part is recorded, since at rest a list shows whole rows.
struct Control {
    const Object* object;
    ui::Rect rect;  // screen pixels
    bool touch;
};

bool followsPointers(const Object& o) {
    for (auto& c : o.components())
        if (dynamic_cast<const ui::PointerHandler*>(c.get())) return true;
    return false;
}

bool draws(const Object& o) {
    if (o.getComponent<ui::Button>() || followsPointers(o)) return true;
    if (auto* image = o.getComponent<ui::Image>()) return image->color.a > 0.01f;
    if (auto* text = o.getComponent<ui::Text>()) return !text->text.empty();
    return false;
}

bool touchable(const Object& o) {
    if (o.getComponent<ui::Button>()) return true;
    auto* image = o.getComponent<ui::Image>();
    if (image && image->raycastTarget && followsPointers(o)) return true;  // a slider's track
    return image && image->raycastTarget && !o.children().empty() && o.name() == "Joystick";
}

float canvasArea(const ui::RectTransform& rt) {
    const ui::Canvas* canvas = rt.canvas();
    if (!canvas) return float(render::Screen::width() * render::Screen::height());
    const Vec2 size = canvas->size() * canvas->scaleFactor();
    return size.x * size.y;
}

void collect(const Object& o, std::vector<Control>& out, std::vector<const Object*>& cut) {
    if (!o.activeSelf()) return;
    auto* rt = o.getComponent<ui::RectTransform>();
    if (rt && draws(o)) {
        ui::Rect r = rt->screenRect();
        ui::Rect shown = ui::visibleRect(o);
        bool overlay = r.width * r.height > 0.9f * canvasArea(*rt);
        bool clippedAway = ui::isEmpty(shown);
        if (!clippedAway && (shown.width < r.width - kSlackPixels || shown.height < r.height - kSlackPixels))
            cut.push_back(&o);
        if (!overlay && !clippedAway) out.push_back({&o, r, touchable(o)});
    }
    for (auto& child : o.children()) collect(*child, out, cut);
}

bool isAncestor(const Object* a, const Object* b) {
    for (const Object* o = b->parent(); o; o = o->parent())
        if (o == a) return true;
    return false;
}

float overlapArea(const ui::Rect& a, const ui::Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

std::string describe(const Control& c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " at (%.0f, %.0f) %.0f x %.0f px", c.rect.x, c.rect.y, c.rect.width, c.rect.height);
    return c.object->path() + buf;
}

class ScreenLayout : public ::testing::TestWithParam<ScreenShape> {
protected:
    void SetUp() override {
        savedWidth_ = render::Screen::width();
        savedHeight_ = render::Screen::height();
        const ScreenShape& s = GetParam();
        area_ = render::Screen::letterbox(s.width, s.height);
        render::Screen::setSize(area_.width, area_.height);
        ui::setScreenDensity(s.pixelsPerDp);
    }
    void TearDown() override {
        ui::setScreenDensity(0);
        render::Screen::setSize(savedWidth_, savedHeight_);
    }

    float dp(float value) const { return value * GetParam().pixelsPerDp; }

    std::vector<Control> controlsUnder(const Object& root) {
        std::vector<Control> list;
        std::vector<const Object*> cut;
        collect(root, list, cut);
        EXPECT_FALSE(list.empty()) << root.path();
        for (const Object* o : cut) ADD_FAILURE() << o->path() << " shows in part, cut by its list's edge";
        return list;
    }

    void expectOnScreen(const std::vector<Control>& controls) {
        const float w = float(render::Screen::width()), h = float(render::Screen::height());
        for (const Control& c : controls) {
            const ui::Rect& r = c.rect;
            EXPECT_TRUE(r.x >= -kSlackPixels && r.y >= -kSlackPixels && r.x + r.width <= w + kSlackPixels &&
                        r.y + r.height <= h + kSlackPixels)
                << describe(c) << " leaves the " << w << " x " << h << " screen";
        }
    }

    void expectNoOverlap(const std::vector<Control>& controls) {
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const Control &a = controls[i], &b = controls[j];
                if (isAncestor(a.object, b.object) || isAncestor(b.object, a.object)) continue;
                EXPECT_LE(overlapArea(a.rect, b.rect), 1.0f) << describe(a) << "\n  overlaps " << describe(b);
            }
    }

    // Every text at its drawn size: large enough, and its glyphs inside its own rect.
    void expectReadableText(const std::vector<Control>& controls) {
        for (const Control& c : controls) {
            auto* text = c.object->getComponent<ui::Text>();
            if (!text || text->text.empty()) continue;
            const ui::Canvas* canvas = c.object->getComponent<ui::RectTransform>()->canvas();
            int pixelSize = std::max(1, int(std::lround(float(text->fontSize) * canvas->scaleFactor())));
            EXPECT_GE(float(pixelSize), dp(kMinTextDp)) << describe(c) << ": \"" << text->text << "\"";
            ui::TextLayout layout;
            layout.layout(ui::Font::shared(), ui::decodeUtf8(text->text), c.rect, pixelSize,
                          ui::parseAlignment(text->alignment));
            const float slack = std::max(2.0f, 0.15f * float(pixelSize));
            for (const ui::GlyphQuad& g : layout.quads()) {
                bool inside = g.rect.x >= c.rect.x - slack && g.rect.x + g.rect.width <= c.rect.x + c.rect.width + slack &&
                              g.rect.y >= c.rect.y - slack && g.rect.y + g.rect.height <= c.rect.y + c.rect.height + slack;
                if (!inside) {
                    ADD_FAILURE() << describe(c) << ": \"" << text->text << "\" spills out of its rect";
                    break;
                }
            }
        }
    }

    void expectFingerSized(const std::vector<Control>& controls) {
        for (const Control& c : controls)
            if (c.touch) {
                EXPECT_GE(std::min(c.rect.width, c.rect.height), dp(kMinTouchDp)) << describe(c);
            }
    }

    // Hands holding a phone in landscape pivot their thumbs at the lower corners.
    void expectInThumbReach(const Control& c, float reach) {
        const float w = float(render::Screen::width()), h = float(render::Screen::height());
        ui::Rect r = c.rect;
        float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        float nearest = std::min(std::hypot(cx, h - cy), std::hypot(w - cx, h - cy));
        EXPECT_LE(nearest, reach * h) << describe(c) << " is out of a thumb's reach";
    }

    // The advert banner, when it shows, as one strip: what is inside it is the ad network's
    // piece, but where it sits is the game's, and nothing of the game may sit under it.
    void addBanner(testing_support::GameHarness& game, std::vector<Control>& controls) {
        Object* strip = game.find("AdBanner/Strip");
        ASSERT_NE(strip, nullptr) << "no banner: the level-select screen asks for one";
        ASSERT_TRUE(strip->activeInHierarchy());
        ASSERT_GT(ui::reservedTop(), 0);
        controls.push_back({strip, strip->getComponent<ui::RectTransform>()->screenRect(), false});
    }

    void expectUsable(const std::vector<Control>& controls) {
        expectOnScreen(controls);
        expectNoOverlap(controls);
        expectReadableText(controls);
        expectFingerSized(controls);
    }

    render::Screen::Area area_;

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

TEST_P(ScreenLayout, PortraitIsLetterboxedToALandscapeBand) {
    const ScreenShape& s = GetParam();
    EXPECT_EQ(area_.width, s.width);
    EXPECT_GE(float(area_.width), render::Screen::kNarrowestAspect * float(area_.height) - 1);
    EXPECT_LE(area_.height, s.height);
    EXPECT_EQ(area_.y, (s.height - area_.height) / 2);
    if (s.width > s.height) {
        EXPECT_EQ(area_.height, s.height) << "a landscape screen is used whole";
    }
}

TEST_P(ScreenLayout, TheHudOfALevelUnderWay) {
    testing_support::GameHarness game;
    random::seed(1);
    // From the level-select screen, as a player comes: its advert banner stays on in the level.
    game.load("levelMenu");
    game.stepSeconds(3);
    game.click("Canvas/Level1");
    game.step(2);
    game.stepSeconds(3.2f);  // the kill counter is up by now

    std::vector<Control> controls = controlsUnder(game.at("HUD"));
    addBanner(game, controls);
    expectUsable(controls);
    // The counter at its widest, two digits each side, still on one line.
    game.at("HUD/KillCount").getComponent<ui::Text>()->text = "88 /88 terrorists killed";
    expectReadableText(controlsUnder(game.at("HUD/KillCount")));
    const std::vector<std::string> fight = {"HUD/Joystick", "HUD/Fire", "HUD/Jump", "HUD/Reload", "HUD/Crouch", "HUD/Zoom"};
    int fightControls = 0;
    for (const Control& c : controls) {
        if (!c.touch) continue;
        bool isFight = std::find(fight.begin(), fight.end(), c.object->path()) != fight.end();
        fightControls += isFight;
        expectInThumbReach(c, isFight ? kFightReach : kAnyReach);
    }
    EXPECT_EQ(fightControls, int(fight.size()));

    // The panels, each over the HUD it hides: the pause menu (with the sister-app panel of a
    // death beside it) and the success panel.
    auto& weapon = *game::fire::onCamera(game.scene().findWithTag("MainCamera"));
    weapon.Pause();
    game.at("HUD/Orvanel").setActive(true);
    std::vector<Control> pause = controlsUnder(game.at("HUD/MainMenu"));
    std::vector<Control> sister = controlsUnder(game.at("HUD/Orvanel"));
    pause.insert(pause.end(), sister.begin(), sister.end());
    expectUsable(pause);
    game.at("HUD/Orvanel").setActive(false);
    weapon.ExitMenu();
    // The death menu's own line, as a death opens it.
    weapon.pausedOrDead = 1;
    weapon.Pause();
    ASSERT_TRUE(game.at("HUD/MainMenu/Killed").activeInHierarchy());
    expectUsable(controlsUnder(game.at("HUD/MainMenu")));
    weapon.ExitMenu();
    weapon.pausedOrDead = 0;

    game.at("HUD/SuccessMenu").setActive(true);
    expectUsable(controlsUnder(game.at("HUD/SuccessMenu")));
}

TEST_P(ScreenLayout, TheLevelSelectScreen) {
    testing_support::GameHarness game;
    game.load("levelMenu");
    game.stepSeconds(3);  // the house-ad banner has loaded by now
    std::vector<Control> controls = controlsUnder(game.at("Canvas"));
    addBanner(game, controls);
    expectUsable(controls);
    int levelButtons = 0;
    for (const Control& c : controls) levelButtons += c.touch && c.object->name().rfind("Level", 0) == 0;
    EXPECT_EQ(levelButtons, 20);
}

// The level-select camera keeps a 16:9 view, which leaves bars on any other shape: the menu's
// own backdrop covers the whole screen below the banner, as the HUD's level does.
TEST_P(ScreenLayout, TheLevelSelectBackdropFillsTheScreen) {
    testing_support::GameHarness game;
    game.load("levelMenu");
    game.stepSeconds(3);
    const Object& canvas = game.at("Canvas");
    auto* backdrop = canvas.getComponent<ui::Image>();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->enabled());
    EXPECT_GE(backdrop->color.a, 1.0f);
    const ui::Rect r = ui::canvasRectOf(canvas);
    const float scale = canvas.getComponent<ui::Canvas>()->scaleFactor();
    const float w = float(render::Screen::width()), h = float(render::Screen::height());
    EXPECT_GE(r.width * scale, w - kSlackPixels);
    EXPECT_GE(r.height * scale + ui::reservedTop(), h - kSlackPixels);
}

// A campaign played through many times: every button marked, the totals at their widest, and
// the question Reset asks over the whole screen.
TEST_P(ScreenLayout, TheLevelSelectScreenWithProgressAndTheResetQuestion) {
    testing_support::GameHarness game;
    for (int n = 1; n <= 20; ++n) {
        game.prefs().setInt(game::ProgressKeys::level(n), 1);
        game.prefs().setInt(game::ProgressKeys::levelFinished(n), 1);
    }
    game.prefs().setInt(game::ProgressKeys::bestScore, 999999);
    game.prefs().setInt(game::ProgressKeys::tkilled, 99999);
    game.load("levelMenu");
    game.stepSeconds(3);
    std::vector<Control> controls = controlsUnder(game.at("Canvas"));
    addBanner(game, controls);
    expectUsable(controls);

    game.click("Canvas/Reset");
    game.step();
    std::vector<Control> question = controlsUnder(game.at("ResetConfirm"));
    addBanner(game, question);
    expectUsable(question);
}

// The settings panel as a player opens it, over the level-select screen and over the pause
// menu of a level, looked at on each of the list's pages: every row must show whole on one.
TEST_P(ScreenLayout, TheSettingsPanelFromEitherMenu) {
    struct Route {
        const char* what;
        void (*open)(testing_support::GameHarness&);
    };
    const Route routes[] = {
        {"from the level-select screen", [](testing_support::GameHarness& game) { game.click("Canvas/Settings"); }},
        {"from the pause menu",
         [](testing_support::GameHarness& game) {
             game.click("Canvas/Level1");
             game.step(2);
             game.stepSeconds(1);
             game.click("HUD/Pause");
             game.step();
             game.click("HUD/MainMenu/Settings");
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        testing_support::GameHarness game;
        random::seed(1);
        game.load("levelMenu");
        game.stepSeconds(3);  // the banner is up
        route.open(game);
        game.step();
        auto& panel = *game.at("Settings").getComponent<game::SettingsPanel>();
        ASSERT_TRUE(panel.isOpen());
        EXPECT_GE(panel.columns() * panel.visibleLines(), 8) << "a page of a few rows only";

        std::vector<const Object*> shownWhole;
        for (int line = 0; line + panel.visibleLines() <= panel.lines(); ++line) {
            SCOPED_TRACE("from line " + std::to_string(line));
            panel.scrollToLine(line);
            game.step();
            EXPECT_EQ(panel.firstLine(), line);
            std::vector<Control> controls = controlsUnder(game.at("Settings"));
            addBanner(game, controls);
            expectUsable(controls);
            for (const Control& c : controls)
                if (c.object->name() == "Control") shownWhole.push_back(c.object->parent());
        }
        for (const auto& row : panel.rows)
            EXPECT_NE(std::find(shownWhole.begin(), shownWhole.end(), row.get()), shownWhole.end())
                << row->path() << " never shows";
    }
}

// The full-screen advert a refill brings: its countdown, then its close control, stand whole
// on the screen and clear of the advert's card.
TEST_P(ScreenLayout, TheAdvertCountdownAndCloseStayOnScreen) {
    testing_support::GameHarness game;
    random::seed(1);
    game.prefs().setInt("InternetOn", 1);
    game.load("levelMenu");
    game.stepSeconds(3);
    game.click("Canvas/Level1");
    game.step(2);
    game.stepSeconds(1);
    game.click("HUD/AdButton");
    game.stepSeconds(1);
    ASSERT_TRUE(game.at("AdInterstitial").activeInHierarchy()) << "no advert shown";
    auto placed = [&](const char* name) {
        Object& o = game.at(std::string("AdInterstitial/") + name);
        EXPECT_TRUE(o.activeSelf()) << name;
        return Control{&o, o.getComponent<ui::RectTransform>()->screenRect(), o.getComponent<ui::Button>() != nullptr};
    };
    const Control card = placed("Card");

    const Control countdown = placed("Countdown");
    expectOnScreen({countdown});
    expectNoOverlap({countdown, card});
    game.stepSeconds(3);
    const Control close = placed("Close");
    expectOnScreen({close});
    expectNoOverlap({close, card});
    // A thumb's press wide and tall, on every screen.
    const float thumb = services::kTouchTargetDp * ui::pixelsPerDp();
    for (const Control& c : {countdown, close}) {
        EXPECT_GE(c.rect.width, thumb - 0.5f) << c.object->name();
        EXPECT_GE(c.rect.height, thumb - 0.5f) << c.object->name();
    }
    game.click("AdInterstitial/Close");
    game.step(2);
}

TEST_P(ScreenLayout, TheTitleAndCityCompleteScreens) {
    for (const char* screen : {"intro", "cityComplete"}) {
        SCOPED_TRACE(screen);
        testing_support::GameHarness game;
        // The longest city name and numbers past a full campaign's.
        for (int n = 16; n <= 20; ++n) game.prefs().setInt(game::ProgressKeys::levelFinished(n), 1);
        game.prefs().setInt(game::ProgressKeys::levelClick, 20);
        game.load(screen);
        game.step();
        expectUsable(controlsUnder(game.at("Canvas")));
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
