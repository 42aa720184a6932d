// What a shot looks like: the flash and its light at the muzzle, tracers on some rounds, a puff
// where the bullet strikes (blood on a fighter, dust on the world) beside the marks the shot
// always left, and the view's kick. None of it may touch what the shot does.

#include <gtest/gtest.h>

#include <string>

#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/random/random.h"
#include "platform/render/camera.h"
#include "platform/render/effects.h"
#include "platform/render/point_light.h"
#include "platform/scene/scene.h"
#include "player_range.h"

namespace {

using platform::render::EffectBlend;
using platform::render::EffectKind;
using platform::render::EffectQuad;
using testing_support::PlayerRange;

platform::render::Effects& effects() { return platform::render::effects(); }

platform::render::PointLight& muzzleLight(PlayerRange& range) {
    return range.game().component<platform::render::PointLight>("Player/Head/Camera/Hands/Rifle");
}

std::vector<EffectQuad> quadsOf(EffectKind kind) {
    std::vector<EffectQuad> all, out;
    effects().quads(all);
    for (auto& q : all)
        if (q.kind == kind) out.push_back(q);
    return out;
}

// One bullet, fired and left in the air for the frame it was fired in.
void fireOnce(PlayerRange& range) {
    range.weapon().shootButtonDown();
    range.game().step();
    range.weapon().shootButtonUp();
}

TEST(ShotFlash, AFlashAndTheMuzzleLightComeWithTheShotAndGoWithinATenth) {
    PlayerRange range;
    range.load();
    ASSERT_EQ(effects().size(), 0u);
    fireOnce(range);
    EXPECT_GE(effects().count(EffectKind::sprite), 1u);
    EXPECT_GT(muzzleLight(range).intensity, 0);
    for (auto& q : quadsOf(EffectKind::sprite)) {
        EXPECT_EQ(q.blend, EffectBlend::additive);
        // At the muzzle, not at the eye.
        EXPECT_NEAR(platform::distance(q.centre, range.game().at("Player/Head/Camera/Hands/Rifle").position()), 0,
                    1e-4);
    }
    range.game().stepSeconds(0.1f);
    EXPECT_EQ(muzzleLight(range).intensity, 0);
    EXPECT_EQ(effects().count(EffectKind::sprite), 0u);
}

TEST(ShotFlash, AnEmptyClickShowsNothing) {
    PlayerRange range;
    range.load();
    range.weapon().ammoAmount = 0;
    fireOnce(range);
    EXPECT_EQ(effects().size(), 0u);
    EXPECT_EQ(muzzleLight(range).intensity, 0);
}

// Every third round, from the first, streaks from the muzzle toward where the shot lands.
TEST(Tracers, TheFirstRoundAndEveryThirdAfterItFlyToThePointStruck) {
    PlayerRange range;
    range.load(PlayerRange::box("Wall", "Untagged", 20));
    std::vector<bool> withTracer;
    range.weapon().shootButtonDown();
    range.game().step();
    for (int round = 0; round < 6; ++round) {
        withTracer.push_back(effects().count(EffectKind::tracer) == 1);
        if (round == 0) {
            auto tracer = quadsOf(EffectKind::tracer).at(0);
            EXPECT_NEAR(tracer.axis.z, 1, 0.05);  // toward the wall ahead
            EXPECT_LT(tracer.centre.z, 19);
        }
        range.game().stepSeconds(0.35f);
    }
    EXPECT_EQ(withTracer, (std::vector<bool>{true, false, false, true, false, false}));
}

// Where the bullet lands: a puff of the right kind, and the mark the shot always left.
struct ImpactCase {
    const char* name;
    std::string objects;
    bool puff;
    bool blood;
    const char* mark;  // object spawned by the shot; "" for none
};

class ShotImpact : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(ShotImpact, PuffBesideTheMarkItAlwaysLeft) {
    const ImpactCase& c = GetParam();
    PlayerRange range;
    range.load(c.objects);
    fireOnce(range);
    auto puffs = quadsOf(EffectKind::puff);
    EXPECT_EQ(!puffs.empty(), c.puff);
    for (auto& p : puffs) {
        EXPECT_NEAR(p.centre.z, 9, 0.3) << "on the struck face, toward the camera";
        bool reddish = p.color.r > 2 * p.color.g && p.color.r > 2 * p.color.b;
        EXPECT_EQ(reddish, c.blood);
    }
    if (std::string(c.mark).empty()) {
        for (const char* mark : {"splat", "hole_a", "hole_b"}) EXPECT_EQ(range.game().find(mark), nullptr) << mark;
    } else if (std::string(c.mark) == "hole") {
        EXPECT_TRUE(range.game().find("hole_a") || range.game().find("hole_b"));
    } else {
        EXPECT_NE(range.game().find(c.mark), nullptr);
    }
}

const std::string kAside = PlayerRange::box("Fighter", "Untagged", 10, R"({"type": "enemy"})", 20);

INSTANTIATE_TEST_SUITE_P(
    Struck, ShotImpact,
    ::testing::Values(
        ImpactCase{"FighterBleeds", PlayerRange::box("Fighter", "Enemy", 10, R"({"type": "enemy"})"), true, true,
                   "splat"},
        ImpactCase{"HeadZoneBleeds",
                   kAside + ", " + PlayerRange::box("Head", "HeadShot", 10, R"({"type": "hs", "isisRat": "Fighter"})"),
                   true, true, "splat"},
        ImpactCase{"PracticeTargetDustsAndKeepsItsHole", kAside + ", " + PlayerRange::box("Target", "prac", 10), true,
                   false, "hole"},
        ImpactCase{"WallDusts", kAside + ", " + PlayerRange::box("Wall", "Untagged", 10), true, false, ""},
        ImpactCase{"NothingStruckNoPuff", kAside, false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The look of a shot draws nothing from the game's random numbers: the practice target's hole
// and what comes after it are picked as without it.
TEST(ShotLooks, LeaveTheGamesRandomNumbersAlone) {
    PlayerRange range;
    range.load(PlayerRange::box("Target", "prac", 10));
    platform::random::seed(11);
    fireOnce(range);
    const float afterShot = platform::random::value();
    platform::random::seed(11);
    (void)platform::random::range(0, 2);  // the hole's pick, the one draw a shot makes
    EXPECT_EQ(platform::random::value(), afterShot);
}

// The kick turns the drawn view up, never the aim; it grows with the spread and dies away.
TEST(ViewKick, TurnsTheDrawnViewUpByAShareOfTheSpreadAndSettles) {
    PlayerRange range;
    range.load();
    auto& camera = range.game().component<platform::render::Camera>("Player/Head/Camera");
    auto kickAt = [&](float spread) {
        range.weapon().spread.spread = spread;
        fireOnce(range);
        float kick = range.weapon().viewKick();
        range.game().stepSeconds(0.5f);
        return kick;
    };
    const float narrow = kickAt(10);
    EXPECT_GT(narrow, 0.05f);
    EXPECT_LT(narrow, 1.0f);
    EXPECT_GT(kickAt(40), 3 * narrow);
    EXPECT_EQ(range.weapon().viewKick(), 0);

    range.weapon().spread.spread = 30;
    fireOnce(range);
    platform::Vec3 drawnForward = camera.object().rotation() * camera.viewTurn * platform::Vec3::forward();
    EXPECT_GT(drawnForward.y, 0) << "the view looks up";
    range.game().step();  // a physics step: the aim ray is taken again
    EXPECT_NEAR(range.weapon().ray.direction.y, 0, 1e-5) << "the aim stays level";
    range.game().stepSeconds(0.5f);
    EXPECT_EQ(camera.viewTurn, platform::Quat::identity());
}

}  // namespace
