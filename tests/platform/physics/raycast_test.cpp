#include <gtest/gtest.h>

#include <limits>

#include "platform/physics/physics_test_world.h"
#include "platform/physics/physics.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;

// Along +z from the origin: a static wall at 10 m, a trigger at 5 m, a body at 20 m whose box sits
// on a child object, and a wall on the "ignore raycast" layer at 3 m.
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.box("wall", {0, 0, 10}, {4, 4, 1});
        w.box("trigger", {0, 0, 5}, {4, 4, 1})->isTrigger = true;
        w.box("hidden", {0, 0, 3}, {4, 4, 1})->object().setLayer(kIgnoreRaycastLayer);
        scene::Object* crate = w.object("crate", {0, 0, 20});
        crate->addComponent<Rigidbody>()->useGravity = false;
        w.box("lid", {0, 0, 0}, {1, 1, 1}, crate);
        w.start();
    }
    PhysicsTestWorld w;
};

TEST_F(RaycastTest, HitsTheFirstSolidColliderAlongTheRay) {
    RaycastHit hit;
    ASSERT_TRUE(raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "wall");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.body, nullptr);
    EXPECT_EQ(hit.bodyObject(), hit.object);
}

TEST_F(RaycastTest, HonoursLengthAndMask) {
    RaycastHit hit;
    EXPECT_FALSE(raycast({{0, 0, 0}, {0, 0, 1}}, 9.0f, hit));
    ASSERT_TRUE(raycast({{0, 0, 0}, {0, 0, 1}}, std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(hit.object->name(), "wall");
    ASSERT_TRUE(raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit, kAllLayers));
    EXPECT_EQ(hit.object->name(), "hidden");
    EXPECT_FALSE(raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit, layerBit(7)));
}

TEST_F(RaycastTest, ReportsTheBodyOfAChildCollider) {
    RaycastHit hit;
    ASSERT_TRUE(raycast({{0, 0, 12}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "lid");
    ASSERT_NE(hit.body, nullptr);
    EXPECT_EQ(hit.bodyObject()->name(), "crate");
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

TEST_F(RaycastTest, SkipsTheColliderItStartsIn) {
    RaycastHit hit;
    // From inside the static wall (merged into the scene's static shapes): the crate is next.
    ASSERT_TRUE(raycast({{0, 0, 10}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "lid");
    // From inside the crate's box, backwards: the wall.
    ASSERT_TRUE(raycast({{0, 0, 20}, {0, 0, -1}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "wall");
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(RaycastTest, NothingWithoutDirectionOrLength) {
    RaycastHit hit;
    EXPECT_FALSE(raycast({{0, 0, 0}, {0, 0, 0}}, 100, hit));
    EXPECT_FALSE(raycast({{0, 0, 0}, {0, 0, 1}}, 0, hit));
    EXPECT_FALSE(raycast({{0, 0, 0}, {0, 0, 1}}, -5, hit));
}

TEST(Raycast, SkipsThePlayersOwnCapsuleAndASingleStaticItStartsIn) {
    PhysicsTestWorld w;
    w.ground();
    w.walker("player", {0, 0, 0});
    w.object("pillar", {0, 1, 6})->addComponent<SphereCollider>()->radius = 1;  // stays single
    w.start();
    RaycastHit hit;
    // The aim ray from the player's eyes.
    ASSERT_TRUE(raycast({{0, 1.6f, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "pillar");
    // The walker's ground ray from inside its body.
    ASSERT_TRUE(raycast({{0, 0.5f, 0}, {0, -1, 0}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "ground");
    EXPECT_NEAR(hit.distance, 0.5f, 1e-3f);
    // From inside the pillar, looking back at the player.
    ASSERT_TRUE(raycast({{0, 1, 6}, {0, 0, -1}}, 100, hit));
    EXPECT_EQ(hit.object->name(), "player");
}

TEST(Raycast, FindsNothingWithoutAnEngine) {
    RaycastHit hit;
    EXPECT_FALSE(raycast({{0, 0, 0}, {0, 0, 1}}, 100, hit));
    EXPECT_TRUE(overlapSphere({0, 0, 0}, 10).empty());
}

}  // namespace
}  // namespace platform::physics
