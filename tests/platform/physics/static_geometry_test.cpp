/*
 * Checks that static boxes merged into a few collision objects still behave as separate colliders.
 * The fixture lays out a ground slab and 300 named boxes and starts the world. The tests then cast
 * rays and compare the name of the first object hit, also after boxes are moved, switched off,
 * added or unloaded with their scene.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics_test_world.h"
#include "platform/physics/physics.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;

std::string buildingName(int i, int j) {
    std::string name = "b";
    name += std::to_string(i);
    // Without the separator, 1, 11 and 11, 1 would share a name.
    name += '_';
    name += std::to_string(j);
    return name;
}

// A grid of 300 static boxes on a ground slab, 10 m apart.
class CityTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.box("ground", {0, -0.5f, 0}, {200, 1, 200});
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 15; ++j)
                w.box(buildingName(i, j), {-95.0f + i * 10, 2, -70.0f + j * 10}, {4, 4, 4});
        w.start();
    }
    std::string firstHit(Vec3 from, Vec3 dir) {
        RaycastHit hit;
        return raycast({from, dir}, 100, hit) ? hit.object->name() : "";
    }
    PhysicsTestWorld w;
};

TEST_F(CityTest, MergesStaticBoxesIntoFewObjects) {
    EXPECT_LE(w.world().collisionObjectCount(), 2);
    EXPECT_EQ(firstHit({-95, 2, -80}, {0, 0, 1}), "b0_0");
    EXPECT_EQ(firstHit({-95, 10, -70}, {0, -1, 0}), "b0_0");
    // This point is midway between four buildings, 3 m from their sides in x and z, so the ray
    // reaches the slab.
    EXPECT_EQ(firstHit({-90, 10, -65}, {0, -1, 0}), "ground");
}

TEST_F(CityTest, StaticsAddedMovedOrDisabledLaterStillWork) {
    scene::Object* moved = w.scene().find("b0_0");
    // The box now spans x -92 to -88, in the gap between neighbours that end at -93 and begin at
    // -87. No step runs before the rays below, so they must see the changes at once.
    moved->setPosition({-90, 2, -65});
    w.scene().find("b1_0")->getComponent<BoxCollider>()->setEnabled(false);
    w.scene().find("b2_0")->setActive(false);
    w.box("late", {-75, 2, -80}, {4, 4, 4});
    EXPECT_EQ(firstHit({-95, 10, -70}, {0, -1, 0}), "ground");
    EXPECT_EQ(firstHit({-90, 10, -65}, {0, -1, 0}), "b0_0");
    EXPECT_EQ(firstHit({-85, 10, -70}, {0, -1, 0}), "ground");
    EXPECT_EQ(firstHit({-75, 10, -70}, {0, -1, 0}), "ground");
    EXPECT_EQ(firstHit({-75, 2, -90}, {0, 0, 1}), "late");
    // A ball dropped on the moved box rests on it, one dropped where it was reaches the ground.
    Rigidbody* onMoved = w.ball("on moved", {-90, 6, -65});
    Rigidbody* onOld = w.ball("on old", {-95, 6, -70});
    w.seconds(2);
    EXPECT_NEAR(onMoved->position().y, 4.5f, 0.05f);
    EXPECT_NEAR(onOld->position().y, 0.5f, 0.05f);
}

TEST_F(CityTest, TheMergedShapesGoWithTheScene) {
    w.loadEmptyScene();
    EXPECT_EQ(w.world().collisionObjectCount(), 0);
    EXPECT_EQ(firstHit({-95, 10, -70}, {0, -1, 0}), "");
}

}  // namespace
}  // namespace platform::physics
