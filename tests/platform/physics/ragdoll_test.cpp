#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/physics_test_world.h"
#include "platform/physics/ragdoll_builder.h"
#include "platform/time/clock.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;
using testing::Ragdoll;

// The farthest any joint's two anchors are apart now.
float worstStretch(const Ragdoll& r) {
    float worst = 0;
    for (Joint* j : r.joints) {
        Vec3 a, b;
        if (!j->connected() || !j->anchors(a, b)) return INFINITY;
        worst = std::max(worst, distance(a, b));
    }
    return worst;
}

bool allAsleep(const Ragdoll& r) {
    return std::all_of(r.bodies.begin(), r.bodies.end(), [](Rigidbody* b) { return b->isSleeping(); });
}

// Bullet's solver lets a joint give a few centimetres for the step of a hard landing, and a
// limb pressed against its limit under the body's weight may sleep a little stretched; a joint
// that breaks or blows up is metres off.
constexpr float kLandingStretch = 0.1f;
constexpr float kRestingStretch = 0.03f;
constexpr int kStepsToRest = 1000;  // 20 s

struct Drop {
    const char* name;
    Vec3 degrees;
    float height;
};

class RagdollDropTest : public ::testing::TestWithParam<Drop> {};

TEST_P(RagdollDropTest, FallsStaysConnectedAndComesToRest) {
    const Drop& d = GetParam();
    PhysicsTestWorld w;
    w.ground();
    Ragdoll r = testing::buildRagdoll(w.scene(), {0, d.height, 0}, testing::humanoid(), false);
    r.root->setLocalEulerAngles(d.degrees);
    w.start();
    ASSERT_EQ(w.world().constraintCount(), 10);
    float worst = 0;
    int steps = 0;
    for (; steps < kStepsToRest && !allAsleep(r); ++steps) {
        w.steps(1);
        worst = std::max(worst, worstStretch(r));
    }
    EXPECT_LT(worst, kLandingStretch);
    EXPECT_LT(worstStretch(r), kRestingStretch);
    EXPECT_TRUE(allAsleep(r)) << "after " << steps << " steps";
    EXPECT_LT(r.root->position().y, 0.5f);
    for (scene::Object* limb : r.limbs) EXPECT_GT(limb->position().y, -0.05f) << limb->name();
}

INSTANTIATE_TEST_SUITE_P(Poses, RagdollDropTest,
                         ::testing::Values(Drop{"tilted", {20, 0, 10}, 2.5f}, Drop{"face_down", {90, 0, 0}, 2},
                                           Drop{"on_its_side", {0, 0, 80}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ragdoll, AliveLimbsFollowTheirTransformsThenFallAsOneBody) {
    PhysicsTestWorld w;
    w.ground();
    Ragdoll r = testing::buildRagdoll(w.scene(), {0, 1.0f, 0}, testing::humanoid(), true);
    w.start();
    // Animation moves the character along; nothing falls, the bodies keep up with the limbs.
    for (int i = 0; i < 50; ++i) {
        r.root->setPosition(r.root->position() + Vec3{0.02f, 0, 0});
        r.limbs[3]->setLocalEulerAngles({float(i), 0, 0});
        w.steps(1);
    }
    EXPECT_NEAR(r.root->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(r.root->position().y, 1.0f, 1e-4f);
    for (Joint* j : r.joints) {
        Vec3 own, other;
        ASSERT_TRUE(j->anchors(own, other)) << j->object().name();
        EXPECT_LT(distance(own, j->object().position()), 1e-3f) << j->object().name();
        EXPECT_LT(distance(own, other), 1e-3f) << j->object().name();
    }

    r.goLimp();
    float worst = 0;
    for (int i = 0; i < kStepsToRest && !allAsleep(r); ++i) {
        w.steps(1);
        worst = std::max(worst, worstStretch(r));
    }
    EXPECT_LT(worst, kLandingStretch);
    EXPECT_LT(worstStretch(r), kRestingStretch);
    EXPECT_TRUE(allAsleep(r));
    EXPECT_LT(r.root->position().y, 0.5f);
}

// A kinematic limb moved by animation, its collider on or off (a fighter's limbs have theirs
// off while alive), goes limp: it carries on with the velocity it was moved with.
struct LimpSwitch {
    const char* name;
    bool colliderWhileKinematic;
};

class LimpSwitchTest : public ::testing::TestWithParam<LimpSwitch> {};

TEST_P(LimpSwitchTest, KeepsTheVelocityItWasMovedWith) {
    PhysicsTestWorld w;
    scene::Object* limb = w.object("limb", {0, 5, 0});
    auto* collider = limb->addComponent<SphereCollider>();
    collider->radius = 0.1f;
    collider->setEnabled(GetParam().colliderWhileKinematic);
    auto* body = limb->addComponent<Rigidbody>();
    body->isKinematic = true;
    w.start();
    const float kSpeed = 2.0f;  // metres per second along x
    for (int i = 0; i < 10; ++i) {
        limb->setPosition(limb->position() + Vec3{kSpeed * time::kFixedStep, 0, 0});
        w.steps(1);
    }
    EXPECT_NEAR(body->velocity().x, kSpeed, 0.01f);
    collider->setEnabled(true);
    body->isKinematic = false;
    float before = limb->position().x;
    w.steps(5);
    EXPECT_NEAR(body->velocity().x, kSpeed, 0.01f);
    EXPECT_NEAR(limb->position().x - before, 5 * kSpeed * time::kFixedStep, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimpSwitchTest,
                         ::testing::Values(LimpSwitch{"collider_on", true}, LimpSwitch{"collider_off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A dynamic limb jointed to a kinematic body that has no collider hangs from it as it moves.
TEST(Ragdoll, ADynamicLimbHangsFromAKinematicBodyWithoutColliders) {
    PhysicsTestWorld w;
    scene::Object* holder = w.object("holder", {0, 3, 0});
    holder->addComponent<Rigidbody>()->isKinematic = true;
    scene::Object* arm = w.object("arm", {0, 3, 0});
    auto* capsule = arm->addComponent<CapsuleCollider>();
    capsule->radius = 0.05f;
    capsule->height = 0.4f;
    capsule->center = {0, -0.2f, 0};
    arm->addComponent<Rigidbody>();
    auto* joint = arm->addComponent<Joint>();
    joint->connectedBody = holder;
    joint->axis = {0, -1, 0};
    w.start();
    for (int i = 0; i < 100; ++i) {
        holder->setPosition(holder->position() + Vec3{0.005f, 0, 0});
        w.steps(1);
    }
    Vec3 own, other;
    ASSERT_TRUE(joint->anchors(own, other));
    EXPECT_LT(distance(own, other), 0.03f);
    EXPECT_LT(distance(other, holder->position()), 1e-3f);
    EXPECT_NEAR(arm->position().x, holder->position().x, 0.05f);
    EXPECT_NEAR(arm->position().y, 3, 0.05f);
}

}  // namespace
}  // namespace platform::physics
