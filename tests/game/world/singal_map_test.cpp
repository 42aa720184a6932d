// The Şingal scene as a place to play: every level starts on walkable ground facing its fight,
// the navigation mesh joins every fighter's post to the player's start (up the stairs to the
// terraces too), the out-of-bounds return point is open ground, each level is staged with the
// three kinds of fighter, an ammunition box and a vest, and the last level leads on to the
// city-completed scene.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "game/autoplay/fighter_sight.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;

const game::LevelRow& rowOf(int level) { return *testing_support::contentLevels().level(level); }

// Where the start and heading come from the level table; what lies under them is the map's.
struct StartCase {
    int level;
    bool raised;  // on a terrace or roof, not the street
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << "level " << c.level; }

const StartCase kStarts[] = {{6, true}, {7, true}, {8, false}, {9, false}, {10, false}};

struct Singal {
    GameHarness game;
    explicit Singal(int level) {
        game.prefs().setInt("levelCity", rowOf(level).city);
        game.prefs().setInt("levelClick", level);
        game.load(rowOf(level).city);
        game.step();
    }
    ~Singal() { platform::time::setScale(1); }
    platform::scene::Object& body() { return game.at("Player"); }
    platform::nav::NavModule& nav() { return *platform::nav::NavModule::current(); }
};

// What is straight below a point: the surface's height and its tag.
bool groundBelow(Vec3 from, platform::physics::RaycastHit& hit) {
    return platform::physics::raycast({from, {0, -1, 0}}, 20.0f, hit) && hit.bodyObject();
}

class SingalStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(SingalStart, ThePlayerStandsOnWalkableGroundFourSecondsInFacingTheFight) {
    const StartCase& c = GetParam();
    const Vec3 head = rowOf(c.level).position;
    Singal level(c.level);
    level.game.stepSeconds(4);
    const Vec3 body = level.body().position();
    EXPECT_NEAR(body.x, head.x, 0.3f);
    EXPECT_NEAR(body.z, head.z, 0.3f);
    platform::physics::RaycastHit ground;
    ASSERT_TRUE(groundBelow(body + Vec3{0, -0.9f, 0}, ground)) << "nothing under the player";
    const std::set<std::string> walkable = {"concrete", "grass"};
    EXPECT_TRUE(walkable.count(ground.bodyObject()->tag())) << "stands on " << ground.bodyObject()->name();
    EXPECT_LT(body.y - 1.0f - ground.point.y, 0.1f) << "still falling onto " << ground.bodyObject()->name();
    EXPECT_GT(head.y - 1.8f - ground.point.y, -0.4f) << "the start is inside " << ground.bodyObject()->name();
    EXPECT_EQ(ground.point.y > 1.0f, c.raised) << ground.bodyObject()->name();
    const float facing = game::yawOf(level.body().forward());
    EXPECT_NEAR(game::signedAngle(facing - rowOf(c.level).yaw), 0, 1.0f);
}

// Fighters reach the player wherever the level starts: every post has a complete path over the
// mesh to the start, up the stairs when the start is a terrace.
TEST_P(SingalStart, EveryFightersPostHasAPathToTheStart) {
    const StartCase& c = GetParam();
    Singal level(c.level);
    ASSERT_TRUE(level.nav().hasMesh()) << level.nav().lastError();
    const Vec3 feet = rowOf(c.level).position - Vec3{0, 1.8f, 0};
    Vec3 onMesh;
    ASSERT_TRUE(level.nav().nearestPoint(feet, onMesh, {0.8f, 0.8f, 0.8f})) << "the start is off the mesh";
    std::vector<game::enemy*> fighters = game::livingFighters(level.game.scene());
    ASSERT_FALSE(fighters.empty());
    for (auto* e : fighters) {
        e->setEnabled(false);  // the test walks the agent, not the fighter's own mind
        ASSERT_TRUE(e->agent) << e->object().name();
        EXPECT_TRUE(e->agent->isOnNavMesh()) << e->object().name() << " stands off the mesh";
        e->agent->setDestination(onMesh);
    }
    for (int frame = 0; frame < 120; ++frame) level.game.step();
    for (auto* e : fighters)
        EXPECT_EQ(e->agent->pathStatus(), platform::nav::PathStatus::complete)
            << e->object().name() << " at " << e->object().position().x << ", "
            << e->object().position().z << " finds no way to the start";
}

INSTANTIATE_TEST_SUITE_P(LevelsSixToTen, SingalStart, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(SingalMap, TheOutOfBoundsReturnIsOpenWalkableGround) {
    Singal level(6);
    const Vec3 back{-8, 2, -22};
    platform::physics::RaycastHit ground;
    ASSERT_TRUE(groundBelow(back, ground));
    EXPECT_EQ(ground.bodyObject()->tag(), "concrete") << ground.bodyObject()->name();
    EXPECT_LT(ground.point.y, 1.0f) << "the return point would put the body inside "
                                    << ground.bodyObject()->name();
    for (auto* collider : platform::physics::overlapSphere(back, 1.2f))
        ADD_FAILURE() << "the return point overlaps " << collider->object().name();
    Vec3 onMesh;
    EXPECT_TRUE(level.nav().nearestPoint(ground.point, onMesh, {0.5f, 0.5f, 0.5f}));

    // Walking into the edge of the map brings the player back there.
    level.body().setPosition({-30, 4, 60});
    level.game.step(2);
    level.body().setPosition({-44.5f, 1, 60});
    level.game.step(3);
    EXPECT_LT(distance(level.body().position(), back), 2.0f);
}

TEST(SingalMap, EveryLevelIsStagedWithTheThreeKindsAPickupOfEachAndAQuietStart) {
    for (const StartCase& start : kStarts) {
        const game::LevelRow& c = rowOf(start.level);
        Singal level(c.level);
        const std::string section = "Enemies/Enemies" + std::to_string(c.enemySection + 1);
        ASSERT_TRUE(level.game.at(section).activeSelf()) << "level " << c.level;
        int fighters = 0;
        std::set<int> kinds;
        for (auto* e : game::livingFighters(level.game.scene())) {
            ++fighters;
            kinds.insert(e->stateMake);
            // The detection sphere must clear the player's capsule (radius 0.5) with room to spare.
            EXPECT_GT(distance(e->object().position(), level.body().position()), e->detectionRadius + 2)
                << "level " << c.level << ": " << e->object().name() << " sees the player at the start";
        }
        EXPECT_GE(fighters, c.isisInLevel) << "level " << c.level;
        EXPECT_EQ(kinds.size(), 3u) << "level " << c.level;
        for (const char* pickup : {"cartridge", "vest"}) {
            int count = 0;
            for (auto* o : level.game.scene().findAllWithTag(pickup)) count += o->activeInHierarchy();
            EXPECT_GE(count, 1) << "level " << c.level << " has no " << pickup;
        }
        EXPECT_EQ(level.game.component<game::mission>("Level").isisInLevel, c.isisInLevel);
    }
}

TEST(SingalMap, TheLevelSwitchedPropsAreSolidCover) {
    Singal level(6);
    for (const char* entry : {"Props/Prop1", "Props/Prop2", "Props/Prop3"}) {
        auto& group = level.game.at(entry);
        ASSERT_GT(group.childCount(), 0u) << entry;
        for (size_t i = 0; i < group.childCount(); ++i) {
            auto* prop = group.child(i);
            EXPECT_NE(prop->getComponent<platform::physics::BoxCollider>(), nullptr) << prop->name();
        }
    }
}

TEST(SingalMap, TheLastLevelLeadsToTheCityCompletedScene) {
    const game::CityRow& city = testing_support::cityOf(10);
    const int kills = rowOf(city.lastLevel).isisInLevel;
    Singal level(city.lastLevel);
    auto& weapon = level.game.component<game::fire>("Player/Head/Camera");
    auto& mission = level.game.component<game::mission>("Level");
    weapon.enemyKilledAmount = kills - 1;
    mission.startRoutine(mission.FinishLevel());
    level.game.stepSeconds(2);
    ASSERT_FALSE(level.game.at("HUD/SuccessMenu").activeSelf()) << "one kill short";
    weapon.enemyKilledAmount = kills;
    mission.startRoutine(mission.FinishLevel());
    level.game.stepSeconds(2);
    ASSERT_TRUE(level.game.at("HUD/SuccessMenu").activeSelf());
    EXPECT_EQ(level.game.prefs().getInt(city.completedKey), 1);
    level.game.click("HUD/SuccessMenu/NextLevel");
    level.game.step(2);
    EXPECT_EQ(platform::scene::activeBuildIndex(), testing_support::contentLevels().cityCompletedScene());
}

}  // namespace
