// Where the damage came from: an arc at the screen's edge toward the shooter at each bearing,
// fading over a second, over a lighter hurt flash; a real fighter's shot lights one; none with
// hud.damage_direction off; and on a level's HUD none covers a control or a read-out, nor shows
// under the pause menu.

#include "game/player/damage_arcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/base/game_settings.h"
#include "game/player/control_layout.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/gui/gui.h"
#include "platform/time/clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "player_range.h"

namespace {

using game::DamageArcs;
using platform::Vec2;
using platform::Vec3;
using testing_support::PlayerRange;

struct HudSettings {
    HudSettings() { game::gameSettings().hud = {}; }
    ~HudSettings() { game::gameSettings().hud = {}; }
};

std::vector<platform::gui::RecordedBox> dotsDrawn(const game::fire& weapon) {
    std::vector<platform::gui::RecordedBox> out;
    for (const auto& box : platform::gui::recordedBoxes())
        if (weapon.damageArcs().isArcDot(box)) out.push_back(box);
    return out;
}

Vec2 centreOf(const platform::gui::RecordedBox& box) {
    return {box.rect.x + box.rect.width / 2, box.rect.y + box.rect.height / 2};
}

// The arc's middle: its largest dot (the arc thins towards its ends).
Vec2 middleOf(const std::vector<platform::gui::RecordedBox>& dots) {
    const platform::gui::RecordedBox* best = &dots.front();
    for (const auto& d : dots)
        if (d.rect.width > best->rect.width) best = &d;
    return centreOf(*best);
}

const std::string kShooter =
    PlayerRange::box("Shooter", "Untagged", 10, R"({"type": "enemy"})", 40);

class Arc : public ::testing::Test {
  protected:
    void SetUp() override { range.load(kShooter); }
    game::fire& weapon() { return range.weapon(); }
    // A bullet from `from` strikes the player, as a fighter's shot does.
    void shotFrom(Vec3 from) {
        weapon().shotFrom(from);
        range.game().component<game::enemy>("Shooter").startRoutine(weapon().shotByEnemy());
        range.game().step();
    }
    float alphaOf(const platform::gui::RecordedBox& dot) {
        return dot.texture->getPixel(dot.texture->width() / 2, dot.texture->height() / 2).a;
    }
    HudSettings settings;
    PlayerRange range;
};

struct BearingCase {
    const char* what;
    Vec3 shooter;  // the camera stands at (0, 1.8, 0) looking along +z
    float bearing;
    int across, down;  // where from the screen centre: -1, 0 or 1 (0: within a few pixels)
};

TEST_F(Arc, PointsAtTheShooterWhereverHeStands) {
    const float eye = PlayerRange::eyeHeight;
    const BearingCase cases[] = {
        {"ahead: the top edge", {0, eye, 12}, 0, 0, -1},
        {"to the right: the right edge", {12, eye, 0}, 90, 1, 0},
        {"behind: the bottom edge", {0, eye, -12}, 180, 0, 1},
        {"to the left: the left edge", {-12, eye, 0}, -90, -1, 0},
        {"ahead and right, from above", {9, eye + 6, 9}, 45, 1, -1},
        {"behind and left", {-9, eye, -9}, -135, -1, 1},
    };
    const float w = float(platform::gui::screenWidth()), h = float(platform::gui::screenHeight());
    for (const BearingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(DamageArcs::bearing({0, eye, 0}, {0, 0, 1}, c.shooter), c.bearing, 1e-3f);
        shotFrom(c.shooter);
        const auto dots = dotsDrawn(weapon());
        ASSERT_FALSE(dots.empty());
        const Vec2 middle = middleOf(dots);
        // The arc's middle bows in from the frame by up to half a dot.
        const Vec2 expected = DamageArcs::edgePoint(c.bearing, w, h, platform::ui::reservedTop());
        const float bow = 0.03f * std::min(w, h);
        EXPECT_NEAR(middle.x, expected.x, bow);
        EXPECT_NEAR(middle.y, expected.y, bow);
        const Vec2 off = {middle.x - w / 2, middle.y - h / 2};
        auto side = [](float v) { return std::abs(v) < 3 ? 0 : (v > 0 ? 1 : -1); };
        EXPECT_EQ(side(off.x), c.across);
        EXPECT_EQ(side(off.y), c.down);
        // Near the edge: within a tenth of the screen of it.
        EXPECT_LT(std::min({middle.x, w - middle.x, middle.y, h - middle.y}),
                  0.1f * std::min(w, h));
        range.game().stepSeconds(1.1f);
        ASSERT_TRUE(dotsDrawn(weapon()).empty()) << "gone after a second";
        weapon().healthAmount = 100;
    }
}

TEST_F(Arc, AheadItStaysUnderAnAdvertsBanner) {
    platform::ui::setReservedTop(50);
    shotFrom({0, PlayerRange::eyeHeight, 12});
    const auto dots = dotsDrawn(weapon());
    platform::ui::setReservedTop(0);
    ASSERT_FALSE(dots.empty());
    for (const auto& d : dots) EXPECT_GE(d.rect.y, 50) << "a dot on the banner";
    EXPECT_LT(middleOf(dots).y, 50 + 0.1f * float(platform::gui::screenHeight()))
        << "and still at the top";
}

TEST_F(Arc, FollowsThePlayersTurn) {
    shotFrom({12, PlayerRange::eyeHeight, 0});
    ASSERT_GT(middleOf(dotsDrawn(weapon())).x, float(platform::gui::screenWidth()) * 0.8f);
    // A quarter turn to the right puts the shooter ahead.
    range.game().at("Player/Head/Camera").setRotation(platform::Quat::euler(0, 90, 0));
    range.game().step();
    const Vec2 middle = middleOf(dotsDrawn(weapon()));
    EXPECT_NEAR(middle.x, float(platform::gui::screenWidth()) / 2, 2);
    EXPECT_LT(middle.y, float(platform::gui::screenHeight()) * 0.2f);
}

TEST_F(Arc, FadesOverASecondAndARenewedHitBringsItBack) {
    shotFrom({0, PlayerRange::eyeHeight, 12});
    const float fresh = alphaOf(dotsDrawn(weapon()).front());
    range.game().stepSeconds(0.5f);
    const float half = alphaOf(dotsDrawn(weapon()).front());
    EXPECT_LT(half, fresh * 0.8f);
    EXPECT_GT(half, 0);
    shotFrom({0.5f, PlayerRange::eyeHeight, 12});  // the same shooter, a step aside
    EXPECT_FLOAT_EQ(alphaOf(dotsDrawn(weapon()).front()), fresh);
    EXPECT_EQ(weapon().damageArcs().shown(), 1u) << "one arc per shooter";
    shotFrom({-12, PlayerRange::eyeHeight, 0});
    EXPECT_EQ(weapon().damageArcs().shown(), 2u) << "a second shooter has his own";
}

TEST_F(Arc, TheHurtFlashIsLighterUnderAnArcAndWhole) {
    auto& flash = range.game().component<platform::ui::Image>("HUD/HurtFrame");
    shotFrom({0, PlayerRange::eyeHeight, 12});
    EXPECT_TRUE(flash.object().activeSelf());
    const float under = flash.color.a;
    EXPECT_LT(under, 0.6f);
    range.game().stepSeconds(0.3f);
    game::gameSettings().hud.damageDirection = false;
    shotFrom({0, PlayerRange::eyeHeight, 12});
    EXPECT_TRUE(flash.object().activeSelf());
    EXPECT_FLOAT_EQ(flash.color.a, 1) << "without arcs the flash says it alone";
    EXPECT_TRUE(dotsDrawn(weapon()).empty());
    EXPECT_EQ(weapon().damageArcs().shown(), 0u);
}

TEST_F(Arc, TheDeathOverlayIsWhole) {
    weapon().healthAmount = 10;
    shotFrom({0, PlayerRange::eyeHeight, 12});
    range.game().stepSeconds(0.3f);
    EXPECT_EQ(weapon().isDead, 1);
    EXPECT_TRUE(range.game().at("HUD/HurtFrame").activeSelf());
    EXPECT_FLOAT_EQ(range.game().component<platform::ui::Image>("HUD/HurtFrame").color.a, 1);
}

// A real fighter's bullet: the player stands 6 m in front of him, looking away.
TEST(ArcFromAFighter, AFightersShotLightsAnArcBehindThePlayer) {
    HudSettings settings;
    testing_support::GameHarness h;
    h.dt = platform::time::kFixedStep;
    h.loadJson(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "NavSettings"}, {"type": "NavSurface", "size": [120, 1, 120]},
        {"type": "BoxCollider", "size": [120, 1, 120]}]},
      {"name": "Level", "tag": "level"},
      {"prefab": "player_rig", "name": "Player", "layer": 8, "position": [0, 1, 6]},
      {"prefab": "enemy_standing", "name": "Fighter", "position": [0, 0, 0]}]})");
    h.engine().frame(0);
    h.step(1);
    auto& weapon = h.component<game::fire>("Player/Head/Camera");
    ASSERT_EQ(weapon.healthAmount, 90) << "the fighter's shot struck";
    const auto dots = dotsDrawn(weapon);
    ASSERT_FALSE(dots.empty());
    const Vec2 middle = middleOf(dots);
    EXPECT_NEAR(middle.x, float(platform::gui::screenWidth()) / 2,
                0.05f * float(platform::gui::screenWidth()));
    EXPECT_GT(middle.y, float(platform::gui::screenHeight()) * 0.85f);
}

bool overlaps(const platform::ui::Rect& a, const platform::gui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// On Sere Kanî's HUD: arcs from all round keep off the controls, the strips and the read-outs,
// and none shows under the pause menu.
TEST(ArcOnTheHud, KeepsOffTheControlsAndHidesUnderThePauseMenu) {
    HudSettings settings;
    testing_support::GameHarness game;
    game.load(1);
    game.step();
    auto& weapon = game.component<game::fire>("Player/Head/Camera");
    auto& camera = game.at("Player/Head/Camera");
    const Vec3 eye = camera.position();
    for (int i = 0; i < 8; ++i) {
        const float a = float(i) * 45 * 3.14159265f / 180;
        weapon.shotFrom(eye + camera.rotation() * Vec3{std::sin(a) * 15, 0, std::cos(a) * 15});
    }
    game.step();
    const auto dots = dotsDrawn(weapon);
    ASSERT_GT(dots.size(), 8u);
    const auto kept = game.component<game::ControlLayout>("HUD").screenRects();
    ASSERT_FALSE(kept.empty());
    for (const auto& dot : dots)
        for (const auto& r : kept)
            EXPECT_FALSE(overlaps(r, dot.rect)) << "a dot at " << dot.rect.x << ", " << dot.rect.y
                                                << " covers the element at " << r.x << ", " << r.y;
    game.click("HUD/Pause");
    game.step();
    ASSERT_TRUE(game.at("HUD/MainMenu").activeInHierarchy());
    EXPECT_TRUE(dotsDrawn(weapon).empty());
}

}  // namespace
