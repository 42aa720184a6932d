// The enemy fighter on real physics and navigation: detection, closing in and stopping, the
// shot and the magazine, hits and death, the explosive fighter's fuse, drops, the ragdoll.

#include "game/world/enemy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/render/effects.h"
#include "platform/store/pref_store.h"

namespace {

using game::enemy;
using platform::Vec3;
using testing_support::GameHarness;

constexpr int kPlayerLayer = 8;  // the layer the fighters' detectionLayer selects

// Writes a position as a JSON array for the scene text, so {0, 1, 10} becomes "[0, 1, 10]". %g
// keeps six significant digits, so a finer position is rounded on its way into the scene.
std::string vec(Vec3 v) {
    char text[96];
    std::snprintf(text, sizeof text, "[%g, %g, %g]", double(v.x), double(v.y), double(v.z));
    return text;
}

std::string numbered(int i) {
    std::string name = "F";
    name += std::to_string(i);
    return name;
}

// The defaults matter: an element written as {} is one standing fighter named "Fighter" at the
// origin, which is what most tests load. Tests with several fighters must give each its own name,
// because components are looked up by object name.
struct FighterSpec {
    std::string prefab = "enemy_standing";
    Vec3 position;
    std::string name = "Fighter";
};

// A flat walkable ground, the player rig, the level object, optional cover and fighters.
std::string arena(Vec3 player, const std::vector<FighterSpec>& fighters, bool cover = false) {
    // The ground box is 1 m high and centred at y -0.5, so its top lies at y 0. The height checks
    // on the ragdoll count on that.
    std::string s = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "NavSettings"}, {"type": "NavSurface", "size": [120, 1, 120]},
        {"type": "BoxCollider", "size": [120, 1, 120]}]},
      {"name": "Level", "tag": "level"},
      {"prefab": "player_rig", "name": "Player", "layer": )" +
                    std::to_string(kPlayerLayer) + R"(, "position": )" + vec(player) + "}";
    // The wall fills z 2.25 to 2.75, x -2 to 2 and y 0 to 3, so it stands between a fighter at the
    // origin and a player at z 6.
    if (cover)
        s += R"(, {"name": "Cover", "position": [0, 1.5, 2.5], "components": [
                 {"type": "BoxCollider", "size": [4, 3, 0.5]}]})";
    // Each entry starts with its own comma, which works because the player's object always
    // precedes it. The array therefore stays valid JSON with no fighters at all.
    for (const FighterSpec& f : fighters) {
        s += R"(, {"prefab": ")";
        s += f.prefab;
        s += R"(", "name": ")";
        s += f.name;
        s += R"(", "position": )";
        s += vec(f.position);
        s += "}";
    }
    return s + "]}";
}

// Each test calls load() first, since the other helpers look objects up in the loaded scene. Time
// then moves only through h.step and h.stepSeconds, so a hit made between two steps acts before
// any further check can run.
class EnemyTest : public ::testing::Test {
protected:
    // With the frame as long as the fixed step, h.step(1) is exactly one physics step. The fixed
    // seed makes random draws repeat from run to run, which the tests with tight time windows
    // need.
    EnemyTest() {
        h.dt = platform::time::kFixedStep;  // one physics step per frame
        platform::random::seed(7);
    }
    // The frame of zero length does the set-up without using up game time. Sounds recorded until
    // then are dropped, so played() counts from the end of the set-up.
    void load(Vec3 player, const std::vector<FighterSpec>& fighters = {{}}, bool cover = false) {
        h.loadJson(arena(player, fighters, cover));
        h.engine().frame(0);  // set-up: the mesh is baked and the fighters stand on it
        platform::audio::clearRecorded();
    }
    // The reference is good only while the fighter exists. A dead one is removed after 5.5 s, so a
    // test that runs past that must ask h.find instead.
    enemy& fighter(const std::string& name = "Fighter") { return h.component<enemy>(name); }
    platform::nav::NavAgent& agentOf(const std::string& name = "Fighter") {
        return h.component<platform::nav::NavAgent>(name);
    }
    game::fire& weapon() { return h.component<game::fire>("Player/Head/Camera"); }
    // Counts every recorded start of the clip since load(), not the ones sounding now, so a later
    // expectation includes earlier shots.
    int played(const std::string& clip) {
        auto& r = platform::audio::recorded();
        return int(std::count_if(r.begin(), r.end(), [&](auto& s) { return s.clip == clip; }));
    }
    // Stands in for a bullet: it lowers the health and then calls DelayedDetonate, where the
    // fighter reacts to the new value by widening its detection, flinching or dying. Damage 0
    // still runs that reaction, and health may go far below zero.
    void hit(enemy& e, int damage) {
        e.health -= damage;
        e.DelayedDetonate();
    }
    // An object already marked for removal counts as gone, even while it is still in the list of
    // roots.
    int rootsNamed(const std::string& name) {
        int n = 0;
        for (auto& root : h.scene().roots())
            if (root->name() == name && !root->removalPending()) ++n;
        return n;
    }

    GameHarness h;
};

// --- Detection, closing in, stopping ---

TEST_F(EnemyTest, FirstPhysicsStepRunsTheCheckAndShoots) {
    // At 10 m the player is inside the detection radius. The first check comes at once and does
    // not wait out checkRate; only the following one is set a full interval later.
    load({0, 1, 10});
    EXPECT_GE(fighter().checkRate, 0.8f);
    EXPECT_LE(fighter().checkRate, 1.4f);
    h.step(1);
    EXPECT_EQ(fighter().lookAtNow, 1);
    EXPECT_EQ(fighter().shotsTaken, 1);
    EXPECT_EQ(played("enemy_shot"), 1);
    EXPECT_NEAR(fighter().nextCheck, platform::time::now() + fighter().checkRate, 1e-4f);
}

TEST_F(EnemyTest, PlayerOutsideTheRadiusIsNotNoticed) {
    // Two seconds are longer than the longest check interval of 1.4 s, so at least one check has
    // looked for the player and found nobody.
    load({0, 1, 40});
    h.stepSeconds(2);
    EXPECT_EQ(fighter().lookAtNow, 0);
    EXPECT_EQ(fighter().shotsTaken, 0);
    EXPECT_FALSE(agentOf().hasDestination());
}

struct StopCase {
    float distance;
    bool stopped;
};

class EnemyStopTest : public EnemyTest, public ::testing::WithParamInterface<StopCase> {};

// The cases close in on the limit of 5 m: exactly 5 m already stops the fighter, while 5.05 m
// sends it on its way. A fighter that stops on its first check is given no destination, hence the
// opposite expectations.
TEST_P(EnemyStopTest, StopsAtStopDistanceAndHeadsForThePlayerBeyondIt) {
    load({0, 1, 30});
    // Straight ahead of the fighter's origin as it stands on the mesh: the distance is exact.
    h.at("Player").setPosition(h.at("Fighter").position() + Vec3{0, 0, GetParam().distance});
    h.step(1);
    EXPECT_EQ(agentOf().isStopped(), GetParam().stopped);
    EXPECT_EQ(agentOf().hasDestination(), !GetParam().stopped);
}

INSTANTIATE_TEST_SUITE_P(Distances, EnemyStopTest,
                         ::testing::Values(StopCase{5.0f, true}, StopCase{4.0f, true},
                                           StopCase{5.05f, false}, StopCase{12.0f, false}));

// Stopping and having a destination are separate states of the agent. Once stopped, the fighter
// takes new destinations as the player moves off but stays where it is.
TEST_F(EnemyTest, AStopIsNeverLiftedByLaterDestinations) {
    load({0, 1, 4});
    h.step(1);
    ASSERT_TRUE(agentOf().isStopped());
    Vec3 where = h.at("Fighter").position();
    h.at("Player").setPosition({0, 1, 20});
    // With checks at most 1.4 s apart, four seconds hold at least two more after the first, at
    // about 1.4 and 2.8 s, which gives the three shots expected below.
    h.stepSeconds(4);
    EXPECT_TRUE(agentOf().hasDestination());
    EXPECT_TRUE(agentOf().isStopped());
    EXPECT_LT(platform::distance(h.at("Fighter").position(), where), 0.05f);
    EXPECT_GE(fighter().shotsTaken, 3);  // still turning and firing
}

TEST_F(EnemyTest, FighterBeyondStopDistanceClosesIn) {
    load({0, 1, 20});
    h.stepSeconds(3);
    // The fighter starts at z 0 with the player at z 20: the upper bound shows that it has not run
    // past him, the lower one that it has really covered ground.
    EXPECT_LT(h.at("Fighter").position().z - 0, 20.0f);
    EXPECT_GT(h.at("Fighter").position().z, 3.0f);
}

// --- Shooting ---

TEST_F(EnemyTest, LyingShooterPlaysItsClip) {
    load({0, 1, 10}, {{"enemy_lying", {}}});
    h.step(1);
    EXPECT_TRUE(h.component<platform::anim::Animation>("Fighter").isPlaying("Laying_Shot"));
}

TEST_F(EnemyTest, StandingShooterAtRestPlaysStandShot) {
    // The player is beyond the stop distance, but on the first step the fighter has not yet
    // started moving, so it fires with the standing clip.
    load({0, 1, 10});
    h.step(1);
    EXPECT_TRUE(h.component<platform::anim::Animation>("Fighter").isPlaying("Stand_Shot"));
}

TEST_F(EnemyTest, TwentyFifthShotStartsTheReloadAndTheCountResetsAfterThreeSeconds) {
    load({0, 1, 10});
    // Puts the magazine one shot short of the limit, so the single shot of the next step is the
    // 25th.
    fighter().shotsTaken = 24;
    h.step(1);
    EXPECT_EQ(fighter().shotsTaken, 25);
    EXPECT_EQ(played("enemy_shot"), 1);
    EXPECT_TRUE(h.component<platform::anim::Animation>("Fighter").isPlaying("Stand_Reload"));
    h.stepSeconds(0.6f);
    EXPECT_EQ(played("reload"), 1);
    h.stepSeconds(2.3f);  // before the first check after the reset: nothing fired
    EXPECT_EQ(played("enemy_shot"), 1);
    // About 3.1 s have now passed since the 25th shot, just beyond the reset at 3 s. The count is
    // exactly 0 only while no check has fired since the reset, and the seed fixes when the checks
    // fall.
    h.stepSeconds(0.2f);
    EXPECT_EQ(fighter().shotsTaken, 0);
    // Longer than the longest check interval, so a check is sure to fall after the reset. The
    // expected two shots include the 25th.
    h.stepSeconds(1.5f);
    EXPECT_GE(played("enemy_shot"), 2);
}

// One shot takes 10 of the player's 100 health; the test with cover has the same distance and
// leaves all 100.
TEST_F(EnemyTest, ShotAtAnOpenPlayerHurtsHim) {
    load({0, 1, 6});
    h.step(1);
    EXPECT_EQ(weapon().healthAmount, 90);
}

// A player sees who is shooting: every shot flashes at the fighter's muzzle, and the first of
// every three streaks toward the player.
TEST_F(EnemyTest, EveryShotFlashesAtTheMuzzleAndSomeFlyAsTracers) {
    load({0, 1, 10});
    h.step(1);
    ASSERT_EQ(fighter().shotsTaken, 1);
    std::vector<platform::render::EffectQuad> quads;
    platform::render::effects().quads(quads);
    int flashes = 0, tracers = 0;
    for (auto& q : quads) {
        if (q.kind == platform::render::EffectKind::sprite) {
            ++flashes;
            // The shot's ray starts at the muzzle, so its origin serves as the place where the
            // flash must appear.
            EXPECT_LT(platform::distance(q.centre, fighter().ray.origin), 0.2f);
        }
        if (q.kind == platform::render::EffectKind::tracer) {
            ++tracers;
            // The player stands straight along +z from the fighter, so a streak toward him has
            // nearly all of its axis in z.
            EXPECT_GT(q.axis.z, 0.9f) << "toward the player";
        }
    }
    EXPECT_GE(flashes, 1);
    // This is shot number one, the first of its three, so it must leave exactly one streak. A
    // flash may consist of several sprites, so only a minimum is asked for there.
    EXPECT_EQ(tracers, 1);
}

TEST_F(EnemyTest, ShotBlockedByCoverStillCountsAndSounds) {
    // Same distance as in the test with an open player, so the wall alone accounts for the missing
    // damage. The shot is still spent and heard.
    load({0, 1, 6}, {{}}, /*cover=*/true);
    h.step(1);
    EXPECT_EQ(fighter().shotsTaken, 1);
    EXPECT_EQ(played("enemy_shot"), 1);
    EXPECT_EQ(weapon().healthAmount, 100);
}

TEST_F(EnemyTest, ExplosiveFighterNeverFiresAndGoesOffAfterTwoSeconds) {
    load({0, 1, 10}, {{"enemy_explosive", {}}});
    // The first check lights the fuse. The later waits bracket its two seconds: at about 1.9 s
    // nothing has happened, at about 2.1 s it has gone off.
    h.step(1);
    EXPECT_TRUE(h.component<platform::anim::Animation>("Fighter").isPlaying("Run"));
    h.stepSeconds(1.9f);
    EXPECT_EQ(fighter().monkeyExplosion, 0);
    h.stepSeconds(0.2f);
    EXPECT_EQ(fighter().shotsTaken, 0);
    EXPECT_EQ(played("enemy_shot"), 0);
    EXPECT_EQ(fighter().monkeyExplosion, 1);
    EXPECT_EQ(fighter().dead, 1);
    // A fighter that blows itself up counts as a kill for the player, just like one shot down.
    EXPECT_EQ(weapon().enemyKilledAmount, 1);
    EXPECT_EQ(rootsNamed("Explosion"), 1);
    auto& r = platform::audio::recorded();
    auto blast = std::find_if(r.begin(), r.end(), [](auto& s) { return s.clip == "explosion"; });
    ASSERT_NE(blast, r.end());
    EXPECT_EQ(blast->volume, 1.0f);
    h.stepSeconds(3.1f);
    EXPECT_EQ(rootsNamed("Explosion"), 0);  // gone after 3 s
}

// --- Hits and death ---

struct HitCase {
    const char* name;
    int health;
    std::vector<int> damage;
    bool down;
};

class EnemyHitTest : public EnemyTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EnemyHitTest, GoesDownBelowTwentyAndEveryHitWidensDetection) {
    load({0, 1, 60});  // out of range: nothing but the hits acts
    enemy& e = fighter();
    e.health = GetParam().health;
    // No step runs between the hits, so what is checked below comes from DelayedDetonate alone.
    // Going down switches off the agent and hides the rifle at once, and the kill is counted a
    // single time however many hits follow.
    for (int d : GetParam().damage) hit(e, d);
    EXPECT_EQ(e.detectionRadius, 150.0f);
    EXPECT_EQ(e.dead, GetParam().down ? 1 : 0);
    EXPECT_EQ(weapon().enemyKilledAmount, GetParam().down ? 1 : 0);
    EXPECT_EQ(agentOf().enabled(), !GetParam().down);
    EXPECT_EQ(h.at("Fighter/Rifle").activeSelf(), !GetParam().down);
}

// The limit is health below 20. One body hit leaves 40 - 20 = 20 and the fighter stands; 19 is
// already down. "DownedHitAgain" goes from 40 to -20, -40 and -100 and still counts as one kill.
INSTANTIATE_TEST_SUITE_P(
    Hits, EnemyHitTest,
    ::testing::Values(HitCase{"OneBodyHit", 40, {20}, false}, HitCase{"TwoBodyHits", 40, {20, 20}, true},
                      HitCase{"HeadShot", 40, {60}, true}, HitCase{"Twenty", 20, {0}, false},
                      HitCase{"Nineteen", 19, {0}, true},
                      HitCase{"DownedHitAgain", 40, {60, 20, 60}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyTest, WoundedFighterFindsThePlayerFarAway) {
    load({0, 1, 100});
    // The hit leaves the fighter alive and widens its detection to 150 m, which takes in a player
    // 100 m away. The 1.5 s that follow exceed the longest check interval.
    hit(fighter(), 20);
    h.stepSeconds(1.5f);
    EXPECT_EQ(fighter().lookAtNow, 1);
}

TEST_F(EnemyTest, DeadFighterCriesFallsAndIsRemovedAfterFiveAndAHalfSeconds) {
    load({0, 1, 60});
    hit(fighter(), 60);
    // One of three cries is picked, so the sum must be exactly one whichever it was.
    EXPECT_EQ(played("death_cry_1") + played("death_cry_2") + played("death_cry_3"), 1);
    h.stepSeconds(0.6f);
    EXPECT_EQ(played("body_fall"), 1);
    // The waits add up to 5.4 s here, when the body must still exist, and to 5.6 s after the next
    // one, when it must be gone.
    h.stepSeconds(4.8f);
    EXPECT_NE(h.find("Fighter"), nullptr);
    h.stepSeconds(0.2f);
    EXPECT_EQ(h.find("Fighter"), nullptr);
}

TEST_F(EnemyTest, FuseStillGoesOffAfterTheFighterIsShotDown) {
    load({0, 1, 10}, {{"enemy_explosive", {}}});
    h.stepSeconds(1.0f);
    // The fuse was lit on the first step and does not depend on the fighter being alive: 1.0 s
    // before the hit and 1.2 s after it reach past its two seconds. The blast then adds no second
    // kill.
    hit(fighter(), 60);
    EXPECT_EQ(weapon().enemyKilledAmount, 1);
    h.stepSeconds(1.2f);
    EXPECT_EQ(fighter().monkeyExplosion, 1);
    EXPECT_EQ(rootsNamed("Explosion"), 1);
    EXPECT_EQ(weapon().enemyKilledAmount, 1);
}

TEST_F(EnemyTest, ExplosiveFighterShotDownBeforeAnyCheckNeverExplodes) {
    load({0, 1, 60}, {{"enemy_explosive", {}}});
    // The fuse is lit only by a check that notices the player. At 60 m none has, and the fighter
    // dies before one can use the widened radius. Three seconds outlast the fuse but end before
    // the body is removed, so fighter() still works.
    hit(fighter(), 60);
    h.stepSeconds(3);
    EXPECT_EQ(fighter().monkeyExplosion, 0);
    EXPECT_EQ(rootsNamed("Explosion"), 0);
}

TEST_F(EnemyTest, DropsNeverComeFromExplosiveFightersAndAtMostOneFromAShooter) {
    std::vector<FighterSpec> fighters;
    // Even numbers are shooters and odd ones explosive, 3 m apart from x -24 to x 21. With that
    // spacing, a drop within 1 cm of a fighter belongs to that fighter and no other.
    for (int i = 0; i < 16; ++i)
        fighters.push_back({i % 2 ? "enemy_explosive" : "enemy_standing", {float(i * 3 - 24), 0, -20},
                            numbered(i)});
    load({0, 1, 50}, fighters);
    for (int i = 0; i < 16; ++i) hit(h.component<enemy>(numbered(i)), 60);
    h.step(2);
    int drops = 0;
    for (auto& root : h.scene().roots()) {
        if (root->name() != "AmmoBox" && root->name() != "Vest") continue;
        ++drops;
        bool nearShooter = false;
        // Steps by two to visit the shooters only, so a drop lying at an explosive fighter fails
        // the test.
        for (int i = 0; i < 16; i += 2)
            nearShooter |= platform::distance(root->position(), h.at(numbered(i)).position()) < 0.01f;
        EXPECT_TRUE(nearShooter) << root->name() << " at x " << root->position().x;
    }
    // Eight of the sixteen are shooters, so one drop each is the most there can be.
    EXPECT_LE(drops, 8);
}

struct TkilledCase {
    int before;
    int after;
};

class EnemyTkilledTest : public EnemyTest, public ::testing::WithParamInterface<TkilledCase> {};

// A kill raises a stored total below 1 to 1 and leaves a higher one alone: 0 and -3 both become 1,
// while 7 stays 7. For 0 nothing is stored beforehand, so that case also covers a key that was
// never written.
TEST_P(EnemyTkilledTest, FirstKillIsRecordedOnce) {
    load({0, 1, 60});
    if (GetParam().before != 0) h.prefs().setInt(game::ProgressKeys::tkilled, GetParam().before);
    hit(fighter(), 60);
    EXPECT_EQ(h.prefs().getInt(game::ProgressKeys::tkilled), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Totals, EnemyTkilledTest,
                         ::testing::Values(TkilledCase{7, 7}, TkilledCase{0, 1}, TkilledCase{-3, 1}));

// --- The ragdoll ---

TEST_F(EnemyTest, RagdollFallsToTheGroundInOnePiece) {
    load({0, 1, 60});
    enemy& e = fighter();
    ASSERT_GE(e.bodyPartsRigid.size(), 11u);
    // While the fighter lives, the animation places the limbs, so their bodies must be kinematic
    // and not fall by themselves.
    for (auto& body : e.bodyPartsRigid) EXPECT_TRUE(body->isKinematic);
    hit(e, 60);
    for (auto& part : e.bodyParts) EXPECT_TRUE(part->enabled());
    // Long enough for the limbs to come to rest, and short of the 5.5 s after which the body is
    // removed.
    h.stepSeconds(3);
    std::vector<platform::physics::Joint*> joints;
    h.at("Fighter").getComponentsInChildren(joints, false);
    ASSERT_GE(joints.size(), 10u);
    for (auto* j : joints) {
        // The two anchors are the same joint point as seen from each of the joined bodies. A gap
        // between them means that the limbs have come apart.
        Vec3 own, other;
        ASSERT_TRUE(j->anchors(own, other)) << j->object().name();
        EXPECT_LT(platform::distance(own, other), 0.06f) << j->object().name();
    }
    // A pelvis below half a metre means the body has gone down, and the bound on the head shows
    // that it has not sunk through the ground at y 0.
    EXPECT_LT(h.at("Fighter/Body/Pelvis").position().y, 0.5f);
    EXPECT_GT(h.at("Fighter/Body/Pelvis/Torso/Head").position().y, -0.05f);
    EXPECT_TRUE(h.component<platform::physics::Rigidbody>("Fighter").isKinematic);
}

// --- From the last animated pose to the ragdoll ---

// A wound plays "Flinch" over the clip: the clip, its clock and its pose after the flinch are
// what they would have been; a killing hit does not flinch.
TEST_F(EnemyTest, AWoundFlinchesOverTheClipAndLeavesItAsItWas) {
    // "Spared" is the control: it runs the same clip from the same moment, so any difference
    // between the two comes from the flinch.
    load({0, 1, 60},
         {{"enemy_standing", {-3, 0, 0}, "Hit"}, {"enemy_standing", {3, 0, 0}, "Spared"}});
    auto& hurt = h.component<platform::anim::Animation>("Hit");
    auto& spared = h.component<platform::anim::Animation>("Spared");
    for (auto* a : {&hurt, &spared}) a->play("Stand_Reload");
    // The hit widens the detection to 150 m, which would take in the player at 60 m. An empty
    // layer mask keeps the checks from finding him and replacing the clip.
    for (const char* name : {"Hit", "Spared"})
        fighter(name).detectionLayer = 0;  // nobody turns to shoot
    h.stepSeconds(0.5f);
    hit(fighter("Hit"), 20);
    EXPECT_TRUE(hurt.isPlayingOver());
    h.stepSeconds(0.1f);
    // The fighters stand 6 m apart, so each head is measured from its own fighter's position
    // before the two are compared.
    EXPECT_GT(
        distance(h.at("Hit/Body/Pelvis/Torso/Head").position() - h.at("Hit").position(),
                 h.at("Spared/Body/Pelvis/Torso/Head").position() - h.at("Spared").position()),
        0.02f)
        << "the head jerks";
    EXPECT_TRUE(hurt.isPlaying("Stand_Reload"));
    EXPECT_FLOAT_EQ(hurt.time(), spared.time());
    h.stepSeconds(0.3f);
    EXPECT_FALSE(hurt.isPlayingOver());
    for (const char* limb :
         {"Body/Pelvis/Torso", "Body/Pelvis/Torso/Head", "Body/Pelvis/Torso/UpperArmL"}) {
        SCOPED_TRACE(limb);
        const auto a = h.at(std::string("Hit/") + limb).localRotation();
        const auto b = h.at(std::string("Spared/") + limb).localRotation();
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared: 1 means equal poses.
        EXPECT_NEAR(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1, 1e-5f);
    }
    hit(fighter("Spared"), 60);
    EXPECT_FALSE(spared.isPlayingOver()) << "the dead do not flinch";
}

// Where each limb's two ends stand: its joint and a point 0.3 m down its length.
std::vector<Vec3> limbEnds(platform::scene::Object& fighter) {
    // Searching below "Body" leaves out the fighter's own root body. Two points per limb also
    // reveal a limb that turns about its joint without moving it. Callers compare the lists index
    // by index, so the order must be the same on every call.
    std::vector<platform::physics::Rigidbody*> bodies;
    fighter.findChild("Body")->getComponentsInChildren(bodies, false);
    std::vector<Vec3> ends;
    for (auto* b : bodies) {
        const platform::scene::Object& limb = b->object();
        ends.push_back(limb.position());
        ends.push_back(limb.position() + limb.rotation() * Vec3{0, -0.3f, 0});
    }
    return ends;
}

struct DeathCase {
    const char* name;
    const char* prefab;
    const char* clip;          // playing before the death
    float secondsInClip;       // before the death or the clip started over it
    const char* blendingInto;  // "" or a clip started over the first
    bool flinching;            // a wounding hit comes first
    float secondsBefore;       // after the blend's or the flinch's start
};

class EnemyDeathPose : public EnemyTest, public ::testing::WithParamInterface<DeathCase> {};

// Nothing jumps when the limbs are handed to physics: the first ragdoll step moves no limb end
// more than a few centimetres further than the last animated step moved it.
TEST_P(EnemyDeathPose, TheFirstRagdollStepStartsFromTheLastAnimatedPose) {
    const DeathCase& c = GetParam();
    // At 60 m the player is outside the radius of an unwounded fighter, so no check replaces the
    // clip under test.
    load({0, 1, 60}, {{c.prefab, {}, "Fighter"}});
    enemy& e = fighter();
    auto& animation = h.component<platform::anim::Animation>("Fighter");
    ASSERT_TRUE(animation.play(c.clip));
    h.stepSeconds(c.secondsInClip);
    if (*c.blendingInto) {
        ASSERT_TRUE(animation.play(c.blendingInto));
    }
    if (c.flinching) {
        hit(e, 20);
        ASSERT_EQ(e.dead, 0);
        EXPECT_TRUE(animation.isPlayingOver()) << "a wound flinches";
    }
    h.stepSeconds(c.secondsBefore);
    // Three snapshots, one step apart: prev to before is the last animated step, before to after
    // the first ragdoll step. The killing hit falls between the last two.
    const std::vector<Vec3> prev = limbEnds(h.at("Fighter"));
    h.step(1);
    const std::vector<Vec3> before = limbEnds(h.at("Fighter"));
    hit(e, 60);
    ASSERT_EQ(e.dead, 1);
    h.step(1);
    const std::vector<Vec3> after = limbEnds(h.at("Fighter"));
    ASSERT_EQ(before.size(), after.size());
    float worst = 0;
    // A limb in motion goes on moving: beyond the few centimetres, it may move as far as the
    // last animated step moved it.
    for (size_t i = 0; i < before.size(); ++i)
        worst = std::max(worst, distance(before[i], after[i]) - distance(prev[i], before[i]));
    EXPECT_LT(worst, 0.03f);
}

// The last three cases die in a pose that no single clip holds, partway through a blend or a
// flinch. Their short waits keep the death inside that passage; a longer one would only test a
// plain clip again.
INSTANTIATE_TEST_SUITE_P(
    Poses, EnemyDeathPose,
    ::testing::Values(
        DeathCase{"Reloading", "enemy_standing", "Stand_Reload", 1.0f, "", false, 0},
        DeathCase{"Aiming", "enemy_standing", "Stand_Shot", 0.5f, "", false, 0},
        DeathCase{"Running", "enemy_standing", "Run", 0.3f, "", false, 0},
        DeathCase{"RunningAndShooting", "enemy_standing", "Run_Shot", 0.2f, "", false, 0},
        DeathCase{"LyingAndShooting", "enemy_lying", "Laying_Shot", 0.5f, "", false, 0},
        DeathCase{"BomberRunning", "enemy_explosive", "Run", 0.3f, "", false, 0},
        DeathCase{"MidBlend", "enemy_standing", "Stand_Shot", 0.5f, "Run", false, 0.08f},
        DeathCase{"MidFlinch", "enemy_standing", "Stand_Shot", 0.5f, "", true, 0.1f},
        DeathCase{"MidFlinchWhileRunning", "enemy_standing", "Run", 0.2f, "", true, 0.12f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
