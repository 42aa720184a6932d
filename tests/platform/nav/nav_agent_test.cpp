/*
 * Runs navigation agents, path queries and mesh baking in small scenes made of boxes. A test
 * builds a scene, keeps raw pointers to its agents or objects, and moves the scene into
 * world.start, after which the mesh can be queried. It then steps frames and looks at where the
 * agents went, or asks nearestPoint and findPath directly. Anything meant to shape the mesh, such
 * as the geometry collector, the boxes and their flags, has to be in place before start. The agent
 * pointers stay valid after the move because only ownership of the scene changes hands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/nav_test_world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/time/clock.h"

namespace platform::nav {
namespace {

using testing::NavTestWorld;

// A 30 m square floor with a wall across the middle (x = 0, from z = -6 to 6, 3 m tall) that
// agents walking from x = -8 to x = 8 must go round.
class NavAgentTest : public ::testing::Test {
protected:
    // Half sizes, as insideWall compares distances from the centre; wallScene doubles them for
    // addBox, which makes a box 1 m thick and 12 m long. Its centre at y = 1.5 puts the base on
    // the floor.
    static constexpr float kWallHalfLength = 6, kWallHalfThickness = 0.5f;

    std::unique_ptr<scene::Scene> wallScene() {
        auto s = world.newScene();
        NavTestWorld::addGround(*s, 30);
        NavTestWorld::addBox(*s, {0, 1.5f, 0}, {kWallHalfThickness * 2, 3, kWallHalfLength * 2}, 0,
                             "wall");
        return s;
    }
    // Tests the agent's centre and ignores height. The bounds are strict, so a point exactly on a
    // face counts as outside.
    static bool insideWall(Vec3 p) {
        return std::abs(p.x) < kWallHalfThickness && std::abs(p.z) < kWallHalfLength;
    }
    // Height is left out because an agent's y may differ a little from the floor's; the tests
    // check it separately where it matters.
    static float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

    NavTestWorld world;
};

TEST_F(NavAgentTest, WalksAroundAnObstacleAndHaltsAtItsStoppingDistance) {
    auto s = wallScene();
    // Starting at z = 1 rather than 0 makes one way round shorter: past z = 6 the detour is 5 m
    // sideways, past z = -6 it is 7 m.
    NavAgent* agent = NavTestWorld::addAgent(*s, {-8, 0, 1});
    agent->stoppingDistance = 1.5f;
    world.start(std::move(s));
    // The rest of the test means nothing without a mesh, so this stops it and prints the bake's
    // own error.
    ASSERT_TRUE(world.nav().hasMesh()) << world.nav().lastError();
    const Vec3 goal{8, 0, 1};
    ASSERT_TRUE(agent->setDestination(goal));

    float walked = 0;
    Vec3 last = agent->object().position();
    // 1200 frames of 1/60 s, 20 s in all. They are stepped one at a time so that no frame inside
    // the wall goes unseen and the length walked can be summed.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.engine().frame(1 / 60.f);
        Vec3 now = agent->object().position();
        ASSERT_FALSE(insideWall(now)) << "frame " << frame << " at " << now.x << "," << now.z;
        walked += flatDistance(now, last);
        last = now;
    }
    Vec3 end = agent->object().position();
    EXPECT_NEAR(flatDistance(end, goal), 1.5f, 0.15f);
    EXPECT_NEAR(agent->remainingDistance(), 1.5f, 0.15f);
    EXPECT_LT(agent->velocity().length(), 0.05f);
    EXPECT_NEAR(end.y, 0, 0.25f) << "kept on the ground";
    // Past the wall's end (z = 6) and back is at least 2 * hypot(8, 5) - 1.5 = 17.4 m; the
    // straight line would be 14.5 m.
    EXPECT_GT(walked, 17.3f);
    // Turned toward its last movement: +x, give or take the approach angle.
    EXPECT_GT(agent->object().forward().x, 0.5f);
}

// A walker's path query: round the wall's end, never through it, ending at the goal; a goal
// cut off by walls ends the path as near to it as the floor goes; an end off the mesh fails.
TEST_F(NavAgentTest, FindPathGoesRoundTheWallAndStopsShortOfWhatCannotBeReached) {
    auto s = wallScene();
    // A closed yard in the far corner: four walls round (10, 10).
    NavTestWorld::addBox(*s, {10, 1.5f, 7}, {7, 3, 1}, 0, "yardSouth");
    // Each wall is 7 m long and 1 m thick and spans 6.5 to 13.5, so neighbours overlap at the
    // corners and leave no gap.
    NavTestWorld::addBox(*s, {10, 1.5f, 13}, {7, 3, 1}, 0, "yardNorth");
    NavTestWorld::addBox(*s, {7, 1.5f, 10}, {1, 3, 7}, 0, "yardWest");
    NavTestWorld::addBox(*s, {13, 1.5f, 10}, {1, 3, 7}, 0, "yardEast");
    world.start(std::move(s));
    ASSERT_TRUE(world.nav().hasMesh()) << world.nav().lastError();

    std::vector<Vec3> corners;
    ASSERT_TRUE(world.nav().findPath({-8, 0, 1}, {8, 0, 1}, corners));
    // Start, at least one turn and the goal; two corners would be a straight line through the
    // wall.
    ASSERT_GE(corners.size(), 3u) << "straight through the wall";
    EXPECT_NEAR(flatDistance(corners.back(), {8, 0, 1}), 0, 0.1f);
    // Written as i + 1 < size because size() - 1 would wrap round on an empty path. Each leg is
    // sampled at every twentieth of its length: a leg of hypot(8, 5) = 9.4 m is checked every 0.47
    // m, too finely to step over a wall 1 m thick.
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        for (float t = 0; t <= 1; t += 0.05f)
            ASSERT_FALSE(insideWall(corners[i] + (corners[i + 1] - corners[i]) * t)) << "leg " << i;

    // An unreachable goal still returns true, with a partial path. The yard's outer faces are 3.5
    // m from its centre, so a path that ends outside is at least that far from the goal.
    ASSERT_TRUE(world.nav().findPath({-8, 0, 1}, {10, 0, 10}, corners, {2, 4, 2}));
    EXPECT_GT(flatDistance(corners.back(), {10, 0, 10}), 2.5f) << "walked into the closed yard";

    // The floor ends 15 m from the centre. The vector still holds the last path's corners, so
    // finding it empty shows that a failed query clears it.
    EXPECT_FALSE(world.nav().findPath({-8, 0, 1}, {60, 0, 60}, corners));
    EXPECT_TRUE(corners.empty());
}

TEST_F(NavAgentTest, StoppedAgentStaysStoppedUntilResumed) {
    auto s = wallScene();
    // At z = 8 the agent is beyond the wall's end, so the way to x = 8 is straight and the first
    // run is all walking.
    NavAgent* agent = NavTestWorld::addAgent(*s, {-8, 0, 8});
    world.start(std::move(s));
    ASSERT_TRUE(agent->setDestination({8, 0, 8}));
    world.run(1);
    Vec3 halted = agent->object().position();
    EXPECT_GT(halted.x, -6.5f) << "walked before the stop";
    agent->stop();
    EXPECT_TRUE(agent->isStopped());
    // No frame has run since stop(), so the call itself must have zeroed the velocity.
    EXPECT_EQ(agent->velocity().length(), 0);
    // A new destination is accepted while stopped, but it must not set the agent moving.
    ASSERT_TRUE(agent->setDestination({-8, 0, -8}));
    world.run(2);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_LT(flatDistance(agent->object().position(), halted), 0.01f);
    agent->resume();
    world.run(8);
    EXPECT_LT(flatDistance(agent->object().position(), {-8, 0, -8}), 0.3f)
        << "goes to the later destination";
}

TEST_F(NavAgentTest, DisablingLeavesTheCrowdAndEnablingRejoinsWhereTheObjectIs) {
    auto s = wallScene();
    NavAgent* agent = NavTestWorld::addAgent(*s, {-8, 0, 8});
    NavTestWorld::addAgent(*s, {8, 0, 8}, "other");
    world.start(std::move(s));
    ASSERT_EQ(world.nav().crowdAgentCount(), 2);
    agent->setDestination({-8, 0, -8});
    world.run(0.5f);
    agent->setEnabled(false);
    // Checked before any frame runs: leaving the crowd takes effect inside setEnabled, as does
    // rejoining below.
    EXPECT_EQ(world.nav().crowdAgentCount(), 1);
    EXPECT_FALSE(agent->isOnNavMesh());
    agent->object().setPosition({-5, 0, 3});
    world.run(1);
    // Exact equality, since nothing may write the position while the agent is off, not even to put
    // it on the floor.
    EXPECT_EQ(agent->object().position(), (Vec3{-5, 0, 3}))
        << "a disabled agent leaves its object alone";
    agent->setEnabled(true);
    EXPECT_EQ(world.nav().crowdAgentCount(), 2);
    // The agent must rejoin at (-5, 3), where the object was moved, and not where it left the
    // crowd.
    EXPECT_LT(flatDistance(agent->object().position(), {-5, 0, 3}), 0.01f);
    world.run(8);
    EXPECT_LT(flatDistance(agent->object().position(), {-8, 0, -8}), 0.3f)
        << "still heads for its destination";
}

TEST_F(NavAgentTest, RemovingTheObjectFreesTheAgent) {
    auto s = wallScene();
    NavAgent* doomed = NavTestWorld::addAgent(*s, {-8, 0, 8});
    NavAgent* kept = NavTestWorld::addAgent(*s, {8, 0, 8}, "kept");
    world.start(std::move(s));
    doomed->setDestination({-8, 0, -8});
    world.run(0.2f);
    // The object may be destroyed from here on, so doomed is not used again; the count and the
    // other agent tell the outcome.
    doomed->object().remove();
    world.run(0.1f);
    EXPECT_EQ(world.nav().crowdAgentCount(), 1);
    // Agents spawned later still join, and the survivor still walks.
    NavTestWorld::addAgent(world.scene(), {8, 0, -8}, "spawned");
    world.run(0.1f);
    EXPECT_EQ(world.nav().crowdAgentCount(), 2);
    ASSERT_TRUE(kept->setDestination({8, 0, 4}));
    world.run(3);
    EXPECT_LT(flatDistance(kept->object().position(), {8, 0, 4}), 0.3f);
}

TEST_F(NavAgentTest, AgentsEnabledBeforeTheBakeJoinAfterIt) {
    auto s = wallScene();
    // Placed 0.7 m above the floor, so the check on y below shows that joining moves the object
    // down onto the mesh.
    NavAgent* agent = NavTestWorld::addAgent(*s, {-8, 0.7f, -8});
    EXPECT_FALSE(agent->setDestination({8, 0, -8})) << "no mesh yet";
    world.start(std::move(s));
    // No frame has run yet: start alone has to bake the mesh and take in the waiting agent.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->object().position().y, 0, 0.25f) << "placed on the ground";
    EXPECT_TRUE(agent->setDestination({8, 0, -8}));
}

TEST_F(NavAgentTest, CrowdGrowsPastItsFirstCapacity) {
    world.start(wallScene());
    std::vector<NavAgent*> agents;
    // Ten columns and seven rows, with x from -12 to -1.2 and z from 8 to 12.8. The integer
    // division i / 10 picks the row and has to happen before the cast.
    for (int i = 0; i < 70; ++i)
        agents.push_back(NavTestWorld::addAgent(
            world.scene(), {-12 + float(i % 10) * 1.2f, 0, 8 + float(i / 10) * 0.8f}));
    EXPECT_EQ(world.nav().crowdAgentCount(), 70);
    // The first and last agents are sent off because one joined before the crowd grew and the
    // other after; both must still obey.
    ASSERT_TRUE(agents.front()->setDestination({-12, 0, -8}));
    ASSERT_TRUE(agents.back()->setDestination({12, 0, -8}));
    world.run(12);
    EXPECT_LT(flatDistance(agents.front()->object().position(), {-12, 0, -8}), 0.6f);
    EXPECT_LT(flatDistance(agents.back()->object().position(), {12, 0, -8}), 0.6f);
}

TEST(NavModuleAddedLate, TakesTheAgentsOfTheRunningScene) {
    testing_support::TempFolder content;
    testing_support::writeFile(content.file("build.json"), R"({"scenes": []})");
    testing_support::TempFolder cache;
    // The override applies to the whole process, so it is cleared again at the end.
    setCacheDir(cache.path().string());
    {
        // The inner block destroys the engine before the cache folder setting is reset and the
        // temporary folders go away.
        app::Engine engine(nullptr, content.path().string());
        auto s = std::make_unique<scene::Scene>("late", 0);
        NavTestWorld::addGround(*s, 20);
        NavAgent* agent = NavTestWorld::addAgent(*s, {-5, 0, 0});
        engine.setScene(std::move(s));
        engine.addModule(std::make_unique<NavModule>());
        // A frame of zero length is enough for the late module to bake the running scene and adopt
        // its agent.
        engine.frame(0);
        EXPECT_TRUE(agent->isOnNavMesh());
        EXPECT_TRUE(agent->setDestination({5, 0, 0}));
    }
    setCacheDir("");
}

TEST_F(NavAgentTest, DestinationFarFromTheMeshIsRefused) {
    auto s = wallScene();
    NavAgent* agent = NavTestWorld::addAgent(*s, {-8, 0, -8});
    world.start(std::move(s));
    // 85 m beyond the floor's edge. A refused destination must leave no trace, neither a goal nor
    // a path status.
    EXPECT_FALSE(agent->setDestination({0, 0, 100}));
    EXPECT_FALSE(agent->hasDestination());
    EXPECT_EQ(agent->pathStatus(), PathStatus::none);
}

TEST_F(NavAgentTest, SolidBoxesBlockTheGroundBelowAndWalkOnTop) {
    auto s = world.newScene();
    NavTestWorld::addGround(*s, 40);
    // A 10 m block, and a 2 m tall, 8 m wide platform agents fit on.
    NavTestWorld::addBox(*s, {10, 5, 0}, {8, 10, 8}, 0, "tower");
    NavTestWorld::addBox(*s, {-10, 1, 0}, {8, 2, 8}, 20, "platform");
    world.start(std::move(s));
    // The search box is kept small on purpose: a larger one could find the floor beside a box, or
    // the top 2 m above, and answer true for a point that is blocked.
    const Vec3 tight{0.2f, 0.3f, 0.2f};
    Vec3 p;
    EXPECT_FALSE(world.nav().nearestPoint({10, 0, 0}, p, tight)) << "no floor inside the tower";
    EXPECT_TRUE(world.nav().nearestPoint({10, 10, 0}, p, tight)) << "its roof is walkable";
    EXPECT_TRUE(world.nav().nearestPoint({-10, 2, 0}, p, tight));
    EXPECT_FALSE(world.nav().nearestPoint({-10, 0, 0}, p, tight));
    EXPECT_TRUE(world.nav().nearestPoint({0, 0, 0}, p, tight)) << "open ground";
}

TEST_F(NavAgentTest, StaticBoxCollidersCanBeTheWalkableGeometry) {
    // Replaces the source of the bake's geometry, so it has to come before start.
    world.nav().setGeometryCollector(NavModule::collectStaticBoxColliders);
    auto s = world.newScene();
    auto addCollider = [&](const char* name, Vec3 at, Vec3 size) {
        return NavTestWorld::addCollider(*s, name, at, size);
    };
    // 1 m thick and centred at y = -0.5, which puts its top at y = 0, where the queries below
    // look.
    addCollider("ground", {0, -0.5f, 0}, {30, 1, 30});
    addCollider("block", {5, 2, 0}, {4, 4, 4});
    // The zone, the crate and the plain box stand on the ground just as the block does, so each
    // one would close the floor beneath it if it were baked.
    addCollider("zone", {-5, 2, 0}, {4, 4, 4})->isTrigger = true;
    addCollider("crate", {0, 2, 6}, {4, 4, 4})->object().addComponent<physics::Rigidbody>();
    NavTestWorld::addBox(*s, {0, 2, -6}, {4, 4, 4}, 0, "surface only");
    world.start(std::move(s));
    const Vec3 tight{0.2f, 0.3f, 0.2f};
    Vec3 p;
    EXPECT_FALSE(world.nav().nearestPoint({5, 0, 0}, p, tight)) << "static box blocks";
    EXPECT_TRUE(world.nav().nearestPoint({-5, 0, 0}, p, tight)) << "triggers do not";
    EXPECT_TRUE(world.nav().nearestPoint({0, 0, 6}, p, tight)) << "bodies move: not baked";
    EXPECT_TRUE(world.nav().nearestPoint({0, 0, -6}, p, tight)) << "NavSurface not read";
}

// A level's set-up, run from a start hook: switches one barricade on and another off.
class SwitchBarricades : public scene::Component {
public:
    // Both must be set before the scene starts, as the hook uses them without a null check.
    scene::Object* on = nullptr;
    scene::Object* off = nullptr;
    void start() override {
        on->setActive(true);
        off->setActive(false);
    }
};

TEST_F(NavAgentTest, TheMeshFollowsWhatTheStartHooksSwitched) {
    world.nav().setGeometryCollector(NavModule::collectStaticBoxColliders);
    auto s = world.newScene();
    auto addCollider = [&](const char* name, Vec3 at, Vec3 size) {
        return &NavTestWorld::addCollider(*s, name, at, size)->object();
    };
    addCollider("ground", {0, -0.5f, 0}, {30, 1, 30});
    scene::Object* truck = addCollider("truck", {5, 1, 0}, {3, 2, 6});
    scene::Object* gate = addCollider("gate", {-5, 1, 0}, {3, 2, 6});
    // The truck begins switched off and the gate on, the reverse of what the hook leaves. A mesh
    // baked before the start hooks would get both queries below wrong.
    truck->setActive(false);
    auto* setUp = s->createObject("set-up")->addComponent<SwitchBarricades>();
    setUp->on = truck;
    setUp->off = gate;
    world.start(std::move(s));
    const Vec3 tight{0.2f, 0.3f, 0.2f};
    Vec3 p;
    EXPECT_FALSE(world.nav().nearestPoint({5, 0, 0}, p, tight)) << "switched on: in the way";
    EXPECT_TRUE(world.nav().nearestPoint({-5, 0, 0}, p, tight)) << "switched off: open ground";
}

TEST_F(NavAgentTest, SceneWithoutWalkableGeometryHasNoMesh) {
    auto s = world.newScene();
    NavAgent* agent = NavTestWorld::addAgent(*s, {0, 0, 0});
    world.start(std::move(s));
    EXPECT_FALSE(world.nav().hasMesh());
    // Having nothing to walk on is not an error, so the message stays empty.
    EXPECT_EQ(world.nav().lastError(), "");
    EXPECT_FALSE(agent->isOnNavMesh());
    world.run(0.1f);
    EXPECT_EQ(agent->object().position(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace platform::nav
