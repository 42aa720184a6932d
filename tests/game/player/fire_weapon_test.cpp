// The weapon: the automatic-fire schedule, the spread, what a bullet does to what it strikes,
// the aim's crosshair colour and the crosshair boxes.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "platform/anim/animation.h"
#include "platform/gui/gui.h"
#include "platform/scene/scene.h"
#include "player_range.h"

namespace {

using testing_support::PlayerRange;

// Each test starts from a freshly loaded range with nothing placed ahead, a full count of 30
// bullets and the spread at 10.
class AutomaticFire : public ::testing::Test {
protected:
    void SetUp() override { range.load(); }
    game::fire& weapon() { return range.weapon(); }
    PlayerRange range;
};

TEST_F(AutomaticFire, FirstBulletAtOnceThenOneEvery035Seconds) {
    weapon().shootButtonDown();
    range.game().step();
    EXPECT_EQ(weapon().ammoAmount, 29);
    EXPECT_EQ(range.played("rifle_shot"), 1);
    EXPECT_EQ(range.game().text("HUD/AmmoText"), "29");
    // Bullets at 0.0001, 0.3501 and 0.7001 s; the fourth is due at 1.0501 s.
    range.game().stepSeconds(1.0f - range.game().dt);
    EXPECT_EQ(weapon().ammoAmount, 27);
    // Brings the total to 1.1 s, just past the fourth bullet's time, while the fifth is not due
    // until 1.4001 s.
    range.game().stepSeconds(0.1f);
    EXPECT_EQ(weapon().ammoAmount, 26);
}

// Each press starts a schedule of its own with three bullets in the first second, so 30 - 2 * 3
// leaves 24. The second after the release must cost nothing: a schedule left running would take
// the count below 24.
TEST_F(AutomaticFire, TwoPressesDoubleTheRateAndOneReleaseCancelsBoth) {
    weapon().shootButtonDown();
    weapon().shootButtonDown();
    range.game().stepSeconds(1.0f);
    EXPECT_EQ(weapon().ammoAmount, 24);
    weapon().shootButtonUp();
    range.game().stepSeconds(1.0f);
    EXPECT_EQ(weapon().ammoAmount, 24);
    EXPECT_EQ(range.played("rifle_shot"), 6);
}

// While playedHit is set a bullet resolves no hit, as PlayedHitResolvesNothing below shows, so a
// flag that outlived the release would leave the next burst without effect.
TEST_F(AutomaticFire, ReleaseClearsPlayedHit) {
    weapon().playedHit = true;
    weapon().shootButtonUp();
    EXPECT_FALSE(weapon().playedHit);
}

TEST_F(AutomaticFire, EachBulletPlaysTheShotClipFastAndWidensTheCrosshair) {
    weapon().shootButtonDown();
    range.game().step();
    auto& hands = range.game().component<platform::anim::Animation>("Player/Head/Camera/Hands");
    EXPECT_TRUE(hands.isPlaying("Hands.001|Shot"));
    EXPECT_FLOAT_EQ(hands.speed("Hands.001|Shot"), 10);
    // A bullet widens the spread by 30 a second times the frame's length: at 60 frames a second
    // that is 10 + 0.5 = 10.5.
    EXPECT_FLOAT_EQ(weapon().spread.spread, 10 + 30 * range.game().dt);
}

TEST_F(AutomaticFire, EmptyMagazineClicksEveryPullAndNarrowsTheCrosshairDownToItsMinimum) {
    weapon().ammoAmount = 0;
    // Starts just above the minimum of 10, so that one pull narrows it visibly (11 - 25/60 is
    // about 10.58) and a few more run into the limit.
    weapon().spread.spread = 11;
    weapon().shootButtonDown();
    range.game().step();
    EXPECT_EQ(range.played("empty_click"), 1);
    EXPECT_EQ(range.played("rifle_shot"), 0);
    EXPECT_FLOAT_EQ(weapon().spread.spread, 11 - 25 * range.game().dt);
    range.game().stepSeconds(1.0f);  // three more pulls: 11 - 4 * 25/60 would be below 10
    // Pulls keep the bullets' schedule, so by now there have been three in all, at 0.0001, 0.3501
    // and 0.7001 s. Unlimited, the spread would be 11 - 3 * 25/60 = 9.75; it is held at 10.
    EXPECT_EQ(range.played("empty_click"), 3);
    EXPECT_FLOAT_EQ(weapon().spread.spread, 10);
    EXPECT_EQ(weapon().ammoAmount, 0);
}

TEST_F(AutomaticFire, SpreadNeverPassesItsMaximum) {
    // One bullet would add 30/60 and reach 50.4, so the result shows the limit and not the plain
    // sum.
    weapon().spread.spread = 49.9f;
    weapon().shootButtonDown();
    range.game().step();
    EXPECT_FLOAT_EQ(weapon().spread.spread, 50);
}

// The won level holds back the bullet but not the schedule, which goes on running under the held
// button. That is why emptying the magazine later is enough to get a click without a new press.
TEST_F(AutomaticFire, AWonLevelFiresNothingButStillClicksEmpty) {
    weapon().levelComplete = 1;
    weapon().shootButtonDown();
    range.game().stepSeconds(1.0f);
    EXPECT_EQ(weapon().ammoAmount, 30);
    EXPECT_EQ(range.played("rifle_shot"), 0);
    EXPECT_EQ(range.played("empty_click"), 0);
    weapon().ammoAmount = 0;
    // Covers 1.0 to 1.35 s, which holds one pull, the one due at 1.0501 s.
    range.game().stepSeconds(0.35f);
    EXPECT_EQ(range.played("empty_click"), 1);
}

// What one bullet does to a 2 m box straight ahead.
struct StrikeCase {
    const char* name;
    std::string target;   // objects placed in the range
    // An untouched fighter has 40. The value may go below zero, since damage is not cut off at
    // death.
    int32_t fighterHealth;  // of "Fighter" afterwards
    const char* mark;     // spawned object expected ("splat", "hole"), or "" for none
    // Set on the weapon before the shot; true stands for a hit already resolved during this press.
    bool playedHit = false;
};

class BulletStrike : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(BulletStrike, DamagesAndMarksByTheTagStruck) {
    const StrikeCase& c = GetParam();
    PlayerRange range;
    range.load(c.target);
    range.weapon().playedHit = c.playedHit;
    range.weapon().shootButtonDown();
    // The button stays down, but the second bullet is not due until 0.3501 s, so two frames see
    // exactly one.
    range.game().step(2);
    EXPECT_EQ(range.weapon().ammoAmount, 29);
    // Read in all the cases, so each target text must contain an object called "Fighter", even
    // where the bullet strikes something else.
    EXPECT_EQ(range.game().component<game::enemy>("Fighter").health, c.fighterHealth);
    auto& scene = range.game().scene();
    const std::string mark = c.mark;
    auto* splat = scene.find("splat");
    // The hole is one of two objects picked at random, so either name counts.
    auto* hole = scene.find("hole_a") ? scene.find("hole_a") : scene.find("hole_b");
    EXPECT_EQ(splat != nullptr, mark == "splat");
    EXPECT_EQ(hole != nullptr, mark == "hole");
    if (splat) {
        // The box is 2 m deep and centred at z = 10, so the face toward the camera lies at z = 9.
        EXPECT_NEAR(splat->position().z, 9, 1e-3);
        EXPECT_NEAR(splat->eulerAngles().y, 90, 1e-2);
    }
    if (hole) {
        // The target's face looks back at the camera: the hole's forward turns onto -z.
        EXPECT_NEAR(hole->position().z, 9, 1e-3);
        EXPECT_NEAR(hole->forward().z, -1, 1e-4);
    }
}

const std::string kFighter = PlayerRange::box("Fighter", "Enemy", 10, R"({"type": "enemy"})");
// The same fighter 20 m to the side and without the Enemy tag: out of the bullet's way, yet there
// for its health to be read.
const std::string kFighterAside =
    PlayerRange::box("Fighter", "Untagged", 10, R"({"type": "enemy"})", 20);

// Damage is taken from 40: a body hit leaves 40 - 20 = 20, a head hit 40 - 60 = -20. A head hit
// that also counted as a body hit would leave -40. The last case aims at a fighter in plain reach,
// so its 40 and missing splat come from playedHit alone.
INSTANTIATE_TEST_SUITE_P(
    Tags, BulletStrike,
    ::testing::Values(
        StrikeCase{"HitBoxTakes20", kFighter, 20, "splat"},
        StrikeCase{"HeadZoneTakes60Only",
                   kFighterAside + ", " +
                       PlayerRange::box("Head", "HeadShot", 10,
                                        R"({"type": "hs", "isisRat": "Fighter"})"),
                   -20, "splat"},
        StrikeCase{"PracticeTargetGetsAHole",
                   kFighterAside + ", " + PlayerRange::box("Target", "prac", 10), 40, "hole"},
        StrikeCase{"OtherTagsLeaveNoMark",
                   kFighterAside + ", " + PlayerRange::box("Wall", "Untagged", 10), 40, ""},
        StrikeCase{"NothingStruck", kFighterAside, 40, ""},
        StrikeCase{"PlayedHitResolvesNothing", kFighter, 40, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The weapon's rays see only the layers of its layerMask: a wall between the camera and a
// fighter blocks both the aim and the shot unless its layer is masked out.
struct MaskCase {
    const char* name;
    int wallLayer;
    // One bit per layer, bit n for layer n; a set bit means the rays see that layer.
    std::optional<int32_t> layerMask;  // none: the weapon's default
    bool fighterReached;
};

class WeaponLayerMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(WeaponLayerMask, RaysPassObjectsOnMaskedOutLayers) {
    const MaskCase& c = GetParam();
    std::string wall = PlayerRange::box("Wall", "Untagged", 5);
    // The box's text opens with a brace, so position 1 is just inside it and the layer becomes the
    // object's first field. The trailing comma joins it to the fields that follow.
    wall.insert(1, R"("layer": )" + std::to_string(c.wallLayer) + ", ");
    PlayerRange range;
    range.load(wall + ", " + PlayerRange::box("Fighter", "Enemy", 10, R"({"type": "enemy"})"));
    if (c.layerMask) range.weapon().layerMask = *c.layerMask;
    range.weapon().shootButtonDown();
    range.game().step(2);
    // The colour comes from the aim's ray, the health and the splat from the bullet's. Checking
    // all three shows that both rays keep to the same mask.
    EXPECT_EQ(range.weapon().crosshairColor,
              c.fighterReached ? platform::Color::red() : platform::Color::white());
    EXPECT_EQ(range.game().component<game::enemy>("Fighter").health, c.fighterReached ? 20 : 40);
    EXPECT_EQ(range.game().scene().find("splat") != nullptr, c.fighterReached);
}

// Layer numbers, used as bit positions: 1 << 2 is 4 and 1 << 9 is 512. The last case clears both
// bits, and -1 in the one before has every bit set.
constexpr int kIgnoreRaycast = 2;
constexpr int kOtherLayer = 9;

INSTANTIATE_TEST_SUITE_P(
    Layers, WeaponLayerMask,
    ::testing::Values(
        MaskCase{"DefaultSkipsTheIgnoreRaycastLayer", kIgnoreRaycast, std::nullopt, true},
        MaskCase{"DefaultStopsAtOtherLayers", kOtherLayer, std::nullopt, false},
        MaskCase{"AllLayersStopAtTheIgnoreRaycastLayer", kIgnoreRaycast, -1, false},
        MaskCase{"AMaskWithoutTheWallsLayerSkipsIt", kOtherLayer,
                 int32_t(~(1u << kIgnoreRaycast | 1u << kOtherLayer)), true}),
    [](const auto& info) { return std::string(info.param.name); });

class Aim : public ::testing::Test {
protected:
    // Body carries the Enemy tag but no collider, while its child Limb has the collider and no
    // tag, so a red crosshair there can come only from the parent's tag. Gravity is off so that
    // Body stays at eye height instead of falling out of the aim.
    void SetUp() override {
        range.load(PlayerRange::box("Fighter", "Enemy", 10, R"({"type": "enemy"})") + ", " +
                   PlayerRange::box("Wall", "Untagged", 10, "", 30) + ", " +
                   R"({"name": "Body", "tag": "Enemy", "position": [-30, 1.8, 10],
                       "components": [{"type": "Rigidbody", "useGravity": false}],
                       "children": [{"name": "Limb", "components": [
                           {"type": "BoxCollider", "size": [2, 2, 2]}]}]})");
    }
    // Moves `name` in front of the camera and the others aside, then runs a physics step.
    void aimAt(const std::string& name) {
        for (const char* o : {"Fighter", "Wall", "Body"}) {
            float x = o == name ? 0.0f : (std::string(o) == "Wall" ? 30.0f : -30.0f);
            // The fighter gets a place of its own at x = 60. With the general rule it would go to
            // -30, where Body already stands.
            if (std::string(o) == "Fighter" && o != name) x = 60;
            range.game().at(o).setPosition({x, PlayerRange::eyeHeight, 10});
        }
        range.game().stepSeconds(0.1f);
    }
    platform::Color pixel() { return range.weapon().crosshairShown(); }
    PlayerRange range;
};

TEST_F(Aim, CrosshairIsRedOnAnEnemyWhiteOnAnythingElseAndKeptOverNothing) {
    aimAt("Fighter");
    EXPECT_EQ(range.weapon().crosshairColor, platform::Color::red());
    EXPECT_EQ(pixel(), platform::Color::red());
    EXPECT_TRUE(range.weapon().enemyHit);
    // No object has this name, so all three go aside and the ray meets nothing. The red left by
    // the fighter must survive, since a miss does not repaint the crosshair.
    aimAt("nothing");
    EXPECT_EQ(range.weapon().crosshairColor, platform::Color::red());
    aimAt("Wall");
    EXPECT_EQ(range.weapon().crosshairColor, platform::Color::white());
    EXPECT_EQ(pixel(), platform::Color::white());
    // A collider on a body's child counts by the body's tag.
    aimAt("Body");
    EXPECT_EQ(range.weapon().crosshairColor, platform::Color::red());
}

TEST_F(Aim, RayGoesThroughTheScreenCentre) {
    range.game().step();
    EXPECT_NEAR(range.weapon().ray.origin.y, PlayerRange::eyeHeight, 1e-4);
    EXPECT_NEAR(range.weapon().ray.direction.z, 1, 1e-4);
}

TEST(VictoryKey, OPlaysTheVictoryGestureFromThePhysicsStep) {
    PlayerRange range;
    range.load();
    // The key is down for a short moment, so the frame that sees it must also run a physics step,
    // or the press could pass unnoticed.
    range.game().dt = 0.02f;  // one physics step in every frame
    range.game().pressKey("O");
    range.game().step();
    EXPECT_EQ(range.weapon().winned, 1);
    auto& hands = range.game().component<platform::anim::Animation>("Player/Head/Camera/Hands");
    EXPECT_TRUE(hands.isPlaying("Hands.001|Peace"));
    EXPECT_FLOAT_EQ(hands.speed("Hands.001|Peace"), 1.2f);
}

// Leaves loading to the tests, because one needs an empty range and the other needs targets.
class Crosshair : public ::testing::Test {
protected:
    PlayerRange range;
};

TEST_F(Crosshair, FourArmsHeldApartByTheSpreadAroundTheScreenCentre) {
    range.load();
    range.weapon().spread.spread = 20;
    range.game().step();
    const auto& boxes = platform::gui::recordedBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    const float cx = float(platform::gui::screenWidth() / 2);
    const float cy = float(platform::gui::screenHeight() / 2);
    // The spread is the gap from the centre to an arm's inner end, and an arm is 35 long and 3
    // thick. With a spread of 20 the top arm starts at cy - 20 - 35 = cy - 55 and the bottom one
    // at cy + 20; the 1.5 is half the thickness, which centres the arm on its axis. The order
    // matters too, as boxes are compared by index.
    struct Expect { float x, y, w, h; } arms[] = {
        {cx - 1.5f, cy - 55, 3, 35},  // top
        {cx - 1.5f, cy + 20, 3, 35},  // bottom
        {cx + 20, cy - 1.5f, 35, 3},  // right
        {cx - 55, cy - 1.5f, 35, 3},  // left
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(boxes[i].rect.x, arms[i].x);
        EXPECT_FLOAT_EQ(boxes[i].rect.y, arms[i].y);
        EXPECT_FLOAT_EQ(boxes[i].rect.width, arms[i].w);
        EXPECT_FLOAT_EQ(boxes[i].rect.height, arms[i].h);
        EXPECT_EQ(boxes[i].color, platform::Color::white());
    }
}

// Switched off, the crosshair draws nothing, yet the aim ray keeps painting it: red on a
// fighter, white again once the aim rests on a wall.
TEST_F(Crosshair, NothingDrawnWhenSwitchedOffButTheColourStillFollowsTheAim) {
    range.load(PlayerRange::box("Fighter", "Enemy", 10, R"({"type": "enemy"})", 60) + ", " +
               PlayerRange::box("Wall", "Untagged", 10, "", 30));
    game::fire& weapon = range.weapon();
    weapon.drawCrosshair = false;
    // Moves `name` into the aim and the other back to its place aside.
    auto bringInFront = [&](const std::string& name) {
        const float eye = PlayerRange::eyeHeight;
        range.game().at("Fighter").setPosition({name == "Fighter" ? 0.0f : 60.0f, eye, 10});
        range.game().at("Wall").setPosition({name == "Wall" ? 0.0f : 30.0f, eye, 10});
        range.game().stepSeconds(0.1f);
    };
    // White before anything is aimed at, so the red that follows is a real change and not a
    // starting value.
    ASSERT_EQ(weapon.crosshairShown(), platform::Color::white());

    bringInFront("Fighter");
    EXPECT_TRUE(platform::gui::recordedBoxes().empty());
    EXPECT_EQ(weapon.crosshairColor, platform::Color::red());
    EXPECT_EQ(weapon.crosshairShown(), platform::Color::red());

    bringInFront("Wall");
    EXPECT_TRUE(platform::gui::recordedBoxes().empty());
    EXPECT_EQ(weapon.crosshairColor, platform::Color::white());
    EXPECT_EQ(weapon.crosshairShown(), platform::Color::white());
}

// The shot clip at ten times its speed is over within a frame; the kick played over it is what
// the player sees: the rifle back into the shoulder and the bolt back, both home again after.
TEST(RifleKick, EachBulletKicksTheRifleAndWorksTheBoltForTheEyeToSee) {
    // Loads the full player_rig prefab, since the test reads the Kick and Bolt objects under the
    // rig's hands.
    testing_support::GameHarness game;
    game.loadJson(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
      {"prefab": "player_rig", "name": "Player", "position": [0, 1, 0]}]})");
    game.step();
    auto& kick = game.at("Player/Head/Camera/Hands/Kick");
    auto& bolt = game.at("Player/Head/Camera/Hands/Kick/AK47/Bolt");
    // Copied before the shot, as the objects themselves move and the end of the test compares
    // against these.
    const platform::Vec3 kickRest = kick.localPosition();
    const platform::Vec3 boltRest = bolt.localPosition();
    auto& weapon = game.component<game::fire>("Player/Head/Camera");
    weapon.shootButtonDown();
    game.step();
    // Released after one frame, so no second bullet can start another kick while this one settles.
    weapon.shootButtonUp();
    game.stepSeconds(0.04f);
    EXPECT_EQ(weapon.ammoAmount, 29);
    // Local z points forward, so a smaller z is a move back, here by more than 2 cm.
    EXPECT_LT(kick.localPosition().z, kickRest.z - 0.02f) << "back into the shoulder";
    EXPECT_LT(bolt.localPosition().z, boltRest.z - 0.02f) << "the bolt back";
    game.stepSeconds(0.2f);
    EXPECT_NEAR(distance(kick.localPosition(), kickRest), 0, 1e-5f);
    EXPECT_NEAR(distance(bolt.localPosition(), boltRest), 0, 1e-5f);
}

}  // namespace
