// A kinematic body carried by a moving parent (a rider on a truck): it keeps the place it was
// given below its parent, in its object and in the physics world alike, step after step.

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/physics_test_world.h"
#include "platform/time/clock.h"

namespace platform::physics {
namespace {

using testing::PhysicsTestWorld;

constexpr Vec3 kSpeed{20, 0, 0};  // metres per second
constexpr Vec3 kOffset{3, 1, 0};  // where the rider is put, from its parent
constexpr float kMillimetre = 1e-3f;

// Moves its object at kSpeed in each physics step, as the truck does.
class StepMover : public scene::Component {
  public:
    void physicsStep() override {
        object().setPosition(object().position() + kSpeed * time::kFixedStep);
    }
};

enum class Carrier { stepHook, kinematicBody, dynamicBody };

struct CarryCase {
    const char* name;
    Carrier carrier;
};

class CarriedBody : public ::testing::TestWithParam<CarryCase> {};

TEST_P(CarriedBody, KeepsItsOffsetFromAParentAt20MetresASecond) {
    const CarryCase& c = GetParam();
    PhysicsTestWorld w;
    w.world().setGravity({});
    scene::Object* truck = w.object("truck", {0, 1, 0});
    if (c.carrier == Carrier::stepHook || c.carrier == Carrier::kinematicBody)
        truck->addComponent<StepMover>();
    if (c.carrier != Carrier::stepHook) {
        truck->addComponent<BoxCollider>()->size = {2, 1, 6};
        auto* body = truck->addComponent<Rigidbody>();
        body->isKinematic = c.carrier == Carrier::kinematicBody;
        body->useGravity = false;
        body->setVelocity(kSpeed);
    }
    Rigidbody* rider = w.walker("rider", {0, 1, 20});
    rider->isKinematic = true;
    w.start();
    w.steps(1);
    rider->object().setParent(truck, true);
    rider->object().setPosition(truck->position() + kOffset);
    for (int step = 0; step < 50; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        w.steps(1);
        const Vec3 offset = rider->object().position() - truck->position();
        EXPECT_NEAR(offset.x, kOffset.x, kMillimetre);
        EXPECT_NEAR(offset.y, kOffset.y, kMillimetre);
        EXPECT_NEAR(offset.z, kOffset.z, kMillimetre);
        // The physics world moved the rider's body as far as its parent in that same step (the
        // first step holds the jump onto the truck).
        if (step > 0) {
            EXPECT_NEAR(rider->velocity().x, kSpeed.x, 0.01f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Carriers, CarriedBody,
                         ::testing::Values(CarryCase{"MovedByItsStepHook", Carrier::stepHook},
                                           CarryCase{"KinematicBodyMovedByItsStepHook",
                                                     Carrier::kinematicBody},
                                           CarryCase{"DynamicBodyMoving", Carrier::dynamicBody}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::physics
