/*
 * Runs rigid bodies in a small world and checks what the simulation does to them: falling, forces,
 * moves made through the transform, capsules that change height, scene loads and layer filtering.
 * Each test builds its own PhysicsTestWorld, adds objects, calls start() and then advances time
 * before reading positions or velocities. The time scale and the layer matrix are set through free
 * functions, not on that world, so the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_test_world.h"
#include "platform/physics/physics.h"
#include "platform/time/clock.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;

TEST(Rigidbody, FallsAndComesToRestOnTheGround) {
    PhysicsTestWorld w;
    w.ground();
    Rigidbody* ball = w.ball("ball", {0, 3, 0});
    w.start();
    w.seconds(0.5f);
    EXPECT_LT(ball->position().y, 2.0f);
    EXPECT_LT(ball->velocity().y, -2.0f);
    w.seconds(5);
    // The centre settles 0.5 above a ground surface at 0. Five seconds also leave the ball time to
    // fall asleep, which the wakeUp() check needs.
    EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
    EXPECT_TRUE(ball->isSleeping());
    ball->wakeUp();
    EXPECT_FALSE(ball->isSleeping());
}

TEST(Rigidbody, NoStepsWhileTheTimeScaleIsZero) {
    PhysicsTestWorld w;
    Rigidbody* ball = w.ball("ball", {0, 3, 0});
    w.start();
    time::setScale(0);
    long steps = w.world().stepCount();
    // One second's worth of frames goes straight to the engine. The position is compared exactly
    // below, because without a step nothing may have moved the ball.
    for (int i = 0; i < 60; ++i) w.engine().frame(1.0f / 60.0f);
    EXPECT_EQ(w.world().stepCount(), steps);
    EXPECT_EQ(ball->position().y, 3.0f);
    time::setScale(1);
    w.steps(10);
    EXPECT_LT(ball->position().y, 3.0f);
}

// One explosion case. The expected speed is 10 / 2 * (1 - distance / radius): at distance 1 of
// radius 4 that is 5 * 0.75 = 3.75. Beyond the radius it is 0, while a radius of 0 means no
// falloff, so a body 50 m away still gets the full 5.
struct Blast {
    const char* name;
    float distance;        // from the centre, along +x
    float radius;
    float upwards;
    float expectedSpeed;   // impulse 10 on 2 kg
};

class ExplosionTest : public ::testing::TestWithParam<Blast> {};

TEST_P(ExplosionTest, PushesAwayFromTheCentreFallingOffLinearly) {
    const Blast& b = GetParam();
    PhysicsTestWorld w;
    Rigidbody* body = w.ball("body", {b.distance, 0, 0});
    body->useGravity = false;
    body->mass = 2;
    w.start();
    w.steps(1);
    body->addExplosionForce(10, {0, 0, 0}, b.radius, b.upwards, ForceMode::impulse);
    w.steps(1);
    Vec3 v = body->velocity();
    EXPECT_NEAR(v.length(), b.expectedSpeed, 1e-3f) << b.name;
    if (b.expectedSpeed > 0) {
        EXPECT_GT(v.x, 0) << b.name;
        // The upwards value tilts the push without changing its strength: in the lifted case v.y /
        // v.x is 1 / 2, while the speed stays 2.5 as in the halfway case.
        if (b.upwards > 0) EXPECT_NEAR(v.y / v.x, b.upwards / b.distance, 1e-3f) << b.name;
        else EXPECT_NEAR(v.y, 0, 1e-4f) << b.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplosionTest,
                         ::testing::Values(Blast{"near", 1, 4, 0, 5 * 0.75f},
                                           Blast{"halfway", 2, 4, 0, 5 * 0.5f},
                                           Blast{"lifted", 2, 4, 1, 5 * 0.5f},
                                           Blast{"outside", 5, 4, 0, 0},
                                           Blast{"no radius", 50, 0, 0, 5}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST(Rigidbody, ForceModesChangeVelocityAsDocumented) {
    PhysicsTestWorld w;
    Rigidbody* body = w.ball("body", {0, 0, 0});
    body->useGravity = false;
    body->mass = 4;
    w.start();
    struct Case {
        ForceMode mode;
        float expected;  // change of speed from 8 units for one 0.02 s step on 4 kg
    } cases[] = {{ForceMode::force, 8 * 0.02f / 4}, {ForceMode::acceleration, 8 * 0.02f},
                 {ForceMode::impulse, 8.0f / 4}, {ForceMode::velocityChange, 8}};
    for (const Case& c : cases) {
        // Starting each case from rest makes the speed after the step that case's change alone:
        // 0.04 for force, 0.16 for acceleration, 2 for impulse and 8 for velocityChange. Mass
        // counts in the first and third, step length in the first two.
        body->setVelocity({});
        body->addForce({8, 0, 0}, c.mode);
        w.steps(1);
        EXPECT_NEAR(body->velocity().x, c.expected, 1e-4f) << int(c.mode);
    }
}

struct Mover {
    const char* name;
    bool body, kinematic;
};

class MovedTransformTest : public ::testing::TestWithParam<Mover> {};

TEST_P(MovedTransformTest, MovesTheShapeBeforeTheNextQuery) {
    const Mover& m = GetParam();
    PhysicsTestWorld w;
    BoxCollider* box = w.box("mover", {0, 0, 0}, {1, 1, 1});
    w.box("neighbour", {0, 0, -30}, {1, 1, 1});  // keeps the static one in a merged group
    if (m.body) {
        auto* r = box->object().addComponent<Rigidbody>();
        r->useGravity = false;
        r->isKinematic = m.kinematic;
    }
    w.start();
    w.steps(2);
    // No step runs between this move and the queries, so they must see the new transform without
    // one. The neighbour is 30 m away in z, out of reach of both rays and the sphere.
    box->object().setPosition({10, 0, 0});
    RaycastHit hit;
    EXPECT_TRUE(raycast({{10, 5, 0}, {0, -1, 0}}, 10, hit)) << m.name;
    EXPECT_FALSE(raycast({{0, 5, 0}, {0, -1, 0}}, 10, hit)) << m.name;
    EXPECT_EQ(overlapSphere({10, 0, 0}, 0.1f).size(), 1u) << m.name;
    w.steps(2);
    EXPECT_NEAR(box->object().position().x, 10, 1e-4f) << m.name;
    EXPECT_TRUE(raycast({{10, 5, 0}, {0, -1, 0}}, 10, hit)) << m.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MovedTransformTest,
                         ::testing::Values(Mover{"dynamic", true, false}, Mover{"kinematic", true, true},
                                           Mover{"static", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, AKinematicBodyMovedByItsTransformPushesADynamicOne) {
    PhysicsTestWorld w;
    w.ground();
    scene::Object* pusher = &w.box("pusher", {-3, 1, 0}, {1, 2, 2})->object();
    pusher->addComponent<Rigidbody>()->isKinematic = true;
    w.box("crate", {0, 0.5f, 0}, {1, 1, 1})->object().addComponent<Rigidbody>();
    w.start();
    w.seconds(1);
    // 100 moves of 0.04 m take the pusher's centre from x = -3 to 1. Its front face starts at -2.5
    // and meets the crate's near face, at -0.5, after about 50 of them. Stepping after each move
    // lets contact push the crate along.
    for (int i = 0; i < 100; ++i) {
        pusher->setPosition(pusher->position() + Vec3{0.04f, 0, 0});
        w.steps(1);
    }
    // The pusher's front face ended at x = 1.5; the crate sits ahead of it.
    EXPECT_GT(w.scene().find("crate")->position().x, 1.9f);
}

struct Resize {
    const char* name;
    float height;
    bool gameMovesCentre;  // the game lowers `center` with the height, as some controllers do
};

class CapsuleResizeTest : public ::testing::TestWithParam<Resize> {};

TEST_P(CapsuleResizeTest, KeepsAStandingCapsuleOnTheGround) {
    const Resize& r = GetParam();
    PhysicsTestWorld w;
    w.ground();
    Rigidbody* player = w.walker("player", {0, 0, 0}, 2.0f);
    auto* capsule = player->object().getComponent<CapsuleCollider>();
    w.start();
    w.seconds(1);
    // A capsule is never shorter than twice its radius, so its lower end lies the larger of half
    // height and radius below the centre.
    auto bottom = [&] {
        return player->position().y + capsule->center.y - std::max(capsule->height / 2, capsule->radius);
    };
    ASSERT_NEAR(bottom(), 0, 0.02f);
    // Going back to 2 makes each case both shrink and grow. With a fixed centre, going from 2 to 1
    // would lift the lower end by 0.5 unless the body moves down as much. The check after one step
    // catches a jump that a second of settling could hide.
    for (float h : {r.height, 2.0f}) {
        capsule->height = h;
        if (r.gameMovesCentre) capsule->center = {0, h / 2, 0};
        w.steps(1);
        EXPECT_NEAR(bottom(), 0, 0.02f) << r.name << " right after becoming " << h;
        w.seconds(1);
        EXPECT_NEAR(bottom(), 0, 0.02f) << r.name << " a second after becoming " << h;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CapsuleResizeTest,
                         ::testing::Values(Resize{"crouch", 1.0f, false}, Resize{"grow", 3.0f, false},
                                           Resize{"crouch_with_centre", 1.0f, true},
                                           Resize{"below_twice_the_radius", 0.6f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, ABodyKeptAcrossLoadsSurvivesTheLoad) {
    PhysicsTestWorld w;
    w.ground();
    Rigidbody* ball = w.ball("kept", {0, 0.5f, 0});
    ball->object().keepAcrossLoads();
    w.start();
    w.seconds(1);
    ASSERT_NEAR(ball->position().y, 0.5f, 0.02f);
    w.loadEmptyScene();
    EXPECT_EQ(w.world().bodyCount(), 1);
    // A sleeping body is not simulated, so without this the ball could hang in the air where the
    // ground was.
    ball->wakeUp();
    w.seconds(1);
    // The old ground went with its scene; the ball did not.
    EXPECT_LT(ball->position().y, -2.0f);
}

// Turns collisions between two layers back on at the end of its scope, even if the test returns
// early. It does not remember the earlier setting: the pair always ends up colliding.
class LayerMatrixGuard {
public:
    LayerMatrixGuard(int a, int b) : a_(a), b_(b) {}
    ~LayerMatrixGuard() { setLayerCollision(a_, b_, true); }

private:
    int a_, b_;
};

TEST(Rigidbody, LayersThatDoNotCollidePassThrough) {
    PhysicsTestWorld w;
    w.ground()->object().setLayer(9);
    Rigidbody* ghost = w.ball("ghost", {0, 1, 0});
    ghost->object().setLayer(8);
    Rigidbody* solid = w.ball("solid", {3, 1, 0});
    w.start();
    w.seconds(0.5f);
    LayerMatrixGuard guard(8, 9);
    setLayerCollision(8, 9, false);
    // The pair was set as 8, 9 and is asked for as 9, 8: the order must not matter.
    EXPECT_FALSE(layersCollide(9, 8));
    ghost->setPosition({0, 1, 0});
    w.seconds(1);
    EXPECT_LT(ghost->position().y, -1.0f);
    EXPECT_NEAR(solid->position().y, 0.5f, 0.02f);
    setLayerCollision(8, 9, true);
    ghost->setPosition({0, 1, 0});
    ghost->setVelocity({});
    w.seconds(1);
    EXPECT_NEAR(ghost->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace platform::physics
