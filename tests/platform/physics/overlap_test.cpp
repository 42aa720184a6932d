/*
 * Checks overlapSphere against a small fixed scene: which colliders it finds, and how layers,
 * object state and bad radii change the answer. The tests query right after the scene starts, with
 * no physics step run, so the shapes are still where they were placed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/physics_test_world.h"
#include "platform/physics/physics.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;

// Sorted, so that the checks don't depend on the order in which the query returns its hits.
std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->object().name());
    std::sort(out.begin(), out.end());
    return out;
}

class OverlapTest : public ::testing::Test {
protected:
    // Distances from the origin to the nearest surface: near, zone and other layer 1.5, enemy 2.4
    // - 0.5 = 1.9, turned about 3.59, far 19.5. A radius of 2 takes in the first four.
    void SetUp() override {
        w.box("near", {2, 0, 0}, {1, 1, 1});
        // Turned 45°: its bounds are a square of 1.41 m, the box touches their sides only midway.
        w.box("turned", {4.3f, 0, 0}, {1, 1, 1})->object().setLocalEulerAngles({0, 45, 0});
        w.box("zone", {0, 0, -2}, {1, 1, 1})->isTrigger = true;
        w.ball("enemy", {0, 0, 2.4f}, 0.5f)->useGravity = false;
        w.box("far", {20, 0, 0}, {1, 1, 1});
        w.box("other layer", {0, 2, 0}, {1, 1, 1})->object().setLayer(9);
        w.start();
    }
    PhysicsTestWorld w;
};

TEST_F(OverlapTest, FindsTheShapesInReachIncludingTriggers) {
    EXPECT_EQ(names(overlapSphere({0, 0, 0}, 2.0f, kAllLayers)),
              (std::vector<std::string>{"enemy", "near", "other layer", "zone"}));
}

// The first centre is about 0.21 m from the bounds but 0.70 m from the nearest face, so a radius
// of 0.3 must miss. In the second query the sphere reaches x = 3.7, past the corner edge at 3.59.
TEST_F(OverlapTest, TestsTheShapesNotTheirBounds) {
    // Inside the turned box's bounds, beside its faces; then just off its corner edge.
    EXPECT_TRUE(overlapSphere({3.4f, 0, 0.8f}, 0.3f, kAllLayers).empty());
    EXPECT_EQ(names(overlapSphere({3.4f, 0, 0}, 0.3f, kAllLayers)), (std::vector<std::string>{"turned"}));
}

TEST_F(OverlapTest, HonoursTheMask) {
    EXPECT_EQ(names(overlapSphere({0, 0, 0}, 2.0f, layerBit(9))), (std::vector<std::string>{"other layer"}));
    EXPECT_TRUE(overlapSphere({0, 0, 0}, 2.0f, layerBit(5)).empty());
}

// No step runs between these changes and the query, so each must take effect at once, the removal
// included.
TEST_F(OverlapTest, IgnoresDisabledInactiveAndRemoved) {
    w.scene().find("near")->getComponent<BoxCollider>()->setEnabled(false);
    w.scene().find("zone")->setActive(false);
    w.scene().find("enemy")->remove();
    EXPECT_EQ(names(overlapSphere({0, 0, 0}, 2.0f, kAllLayers)), (std::vector<std::string>{"other layer"}));
}

TEST_F(OverlapTest, NothingForABadRadius) {
    EXPECT_TRUE(overlapSphere({0, 0, 0}, -1, kAllLayers).empty());
    EXPECT_TRUE(overlapSphere({0, 0, 0}, std::nanf(""), kAllLayers).empty());
}

}  // namespace
}  // namespace platform::physics
