// Physics: stepping a city with moving capsules (through the engine layer and through Bullet
// alone, to show what the layer adds), the same with ragdolls falling, and ray casts.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/physics/physics_test_world.h"
#include "platform/physics/ragdoll_builder.h"
#include "platform/core/log.h"

namespace {

using platform::Quat;
using platform::Vec3;
namespace physics = platform::physics;
namespace scene = platform::scene;
using Clock = std::chrono::steady_clock;

// 50 steps a second, used by the engine layer and by Bullet alone so that their times compare.
constexpr float kStep = 0.02f;
constexpr int kCapsules = 12;  // the player and 11 agents

// Size is the full extent and yaw is in degrees; the Bullet version halves the one and converts
// the other to radians.
struct CityBox {
    Vec3 center, size;
    float yaw;
};

// 300 buildings on a 20 × 15 grid over 200 × 200 m, on a ground slab.
std::vector<CityBox> cityBoxes() {
    // The fixed seed gives the same city on every call, so the layered and the direct world hold
    // identical boxes.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> width(4, 6), height(3, 20), jitter(-1, 1), yaw(-10, 10);
    // The ground slab comes first: 1 m thick with its centre at -0.5, so its top is at y = 0.
    std::vector<CityBox> boxes{{{0, -0.5f, 0}, {200, 1, 200}, 0}};
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 15; ++j) {
            // Drawn ahead of the rest because it is used twice, as the height and, halved, as the
            // centre that sets the building on the ground.
            float h = height(rng);
            // Columns run from x = -95 to 95 and rows from z = -91 to 91, before the jitter. The
            // walkers' streets, from x = -90 on, lie between the columns.
            boxes.push_back({{-95.0f + i * 10 + jitter(rng), h / 2, -91.0f + j * 13 + jitter(rng)},
                             {width(rng), h, width(rng)}, yaw(rng)});
        }
    return boxes;
}

// Capsule k walks up and down the street at x = -90 + 10 k, 5 m/s.
Vec3 walkerAt(int k, long step) {
    // One round takes 400 steps: z is -80 at step 0, 0 at step 100, 80 at step 200 and back to -80
    // at step 400. It depends on the step number alone, so both worlds move alike.
    float t = float(step % 400) / 400.0f;
    float z = -80 + 160 * (t < 0.5f ? 2 * t : 2 - 2 * t);
    // Odd walkers are shifted by 0.3 m, so k = 3 walks at x = -59.7. The height is left at 0, and
    // callers that need another put in their own.
    return {-90.0f + 10.0f * float(k) + (k % 2 ? 0.3f : 0), 0, z};
}

// Returns the world built but not started, so that a caller can add ragdolls before start().
std::unique_ptr<platform::testing::PhysicsTestWorld> city() {
    platform::log::setThreshold(platform::log::Level::error);
    auto w = std::make_unique<platform::testing::PhysicsTestWorld>();
    for (const CityBox& b : cityBoxes()) {
        auto* box = w->box("building", b.center, b.size);
        box->object().setLocalEulerAngles({0, b.yaw, 0});
    }
    for (int k = 0; k < kCapsules; ++k) {
        physics::Rigidbody* r = w->walker(k == 0 ? "player" : "agent", walkerAt(k, 0), 2.0f, 0.4f);
        // Only the player is a dynamic body; the 11 agents are kinematic and go where they are
        // put.
        r->isKinematic = k != 0;
    }
    return w;
}

// Callers use the index in this list as walker number k and take entry 0 for the player, so the
// roots have to come in the order in which city() made them.
std::vector<scene::Object*> walkers(platform::testing::PhysicsTestWorld& w) {
    std::vector<scene::Object*> out;
    for (auto& root : w.scene().roots())
        if (root->name() == "player" || root->name() == "agent") out.push_back(root.get());
    return out;
}

void reportSteps(benchmark::State& state, long steps) {
    state.counters["steps"] = benchmark::Counter(double(steps));
}

void BM_PhysicsStepCity(benchmark::State& state) {
    auto w = city();
    w->start();
    auto movers = walkers(*w);
    auto& module = *w->engine().module<physics::PhysicsModule>();
    long step = 0;
    for (auto _ : state) {
        // Counted up first, as step 0 is the position the walkers were built at.
        ++step;
        for (size_t k = 0; k < movers.size(); ++k) {
            Vec3 p = walkerAt(int(k), step);
            if (k == 0) p.y = movers[0]->position().y;  // the player keeps its height
            movers[k]->setPosition(p);
        }
        // The module is stepped directly, so the time holds the moves and the physics but no other
        // part of a frame.
        module.physicsStep(kStep);
    }
    // The 301 boxes must have been merged into at most two objects beside the 12 capsules.
    // Otherwise the comparison with the direct version, which has one static object, would not be
    // like for like.
    if (w->world().collisionObjectCount() > kCapsules + 2) state.SkipWithError("statics not merged");
    reportSteps(state, step);
}
BENCHMARK(BM_PhysicsStepCity)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same world built and moved with Bullet alone.
struct DirectCity {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    // Room for 300 buildings and the slab, with a tree over the children so that a capsule is
    // tested only against the boxes near it.
    btCompoundShape compound{true, 301};
    btCollisionObject statics;
    // Bullet's height leaves out the round ends: 1.2 + 2 × 0.4 is the 2 m of the walkers in
    // city().
    btCapsuleShape capsule{0.4f, 1.2f};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    DirectCity() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bounds are then refreshed for active objects only, which spares the city that never
        // moves.
        world.setForceUpdateAllAabbs(false);
        for (const CityBox& b : cityBoxes()) {
            boxes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btTransform t(btQuaternion(btVector3(0, 1, 0), b.yaw * platform::kDegToRad),
                          btVector3(b.center.x, b.center.y, b.center.z));
            // The compound only points at its children; the boxes vector owns them.
            compound.addChildShape(t, boxes.back().get());
        }
        statics.setCollisionShape(&compound);
        statics.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&statics);
        statics.setActivationState(ISLAND_SLEEPING);
        for (int k = 0; k < kCapsules; ++k) {
            bool player = k == 0;
            btVector3 inertia(0, 0, 0);
            // Only the player has mass, 80, and needs an inertia. The agents keep mass 0 and zero
            // inertia.
            if (player) capsule.calculateLocalInertia(80, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(player ? 80 : 0, nullptr, &capsule, inertia);
            // With no motion state given, Bullet takes the start from here. A height of 1 is half
            // the capsule, so it stands on the ground.
            info.m_startWorldTransform = transformAt(k, 0, 1.0f);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& b = *bodies.back();
            if (player) {
                // No torque can turn the player, so the capsule stays upright.
                b.setAngularFactor(0);
            } else {
                b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // A kinematic body that fell asleep would no longer have its new positions picked
                // up.
                b.setActivationState(DISABLE_DEACTIVATION);
            }
            world.addRigidBody(&b);
        }
    }
    static btTransform transformAt(int k, long step, float y) {
        Vec3 p = walkerAt(k, step);
        return btTransform(btQuaternion::getIdentity(), btVector3(p.x, y, p.z));
    }
    void step(long n) {
        for (int k = 0; k < kCapsules; ++k) {
            btRigidBody& b = *bodies[size_t(k)];
            // The player keeps the height the simulation gave it, so gravity and contacts still
            // act; the agents stay at 1.
            btTransform t = transformAt(k, n, k == 0 ? b.getWorldTransform().getOrigin().y() : 1.0f);
            b.setWorldTransform(t);
            if (k == 0) {
                // A dynamic body set by hand needs its interpolation transform moved along, has to
                // be woken in case it slept, and has its bounds refreshed at the new place.
                b.setInterpolationWorldTransform(t);
                b.activate(true);
                world.updateSingleAabb(&b);
            }
        }
        // Zero substeps makes Bullet advance by exactly the time passed in, one step per call,
        // with nothing saved up for later.
        world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_PhysicsStepCityDirect(benchmark::State& state) {
    DirectCity city;
    long step = 0;
    for (auto _ : state) city.step(++step);
    reportSteps(state, step);
}
BENCHMARK(BM_PhysicsStepCityDirect)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// 11 ragdolls dropped in the streets from 3 m; they are dropped again every 2 s, so every
// measured step is one of falling, landing or settling, as after a blast.
void BM_PhysicsStepRagdolls(benchmark::State& state) {
    auto w = city();
    std::vector<platform::testing::Ragdoll> dolls;
    for (int k = 0; k < 11; ++k) {
        Vec3 at{walkerAt(k, 0).x, 3.0f, 40.0f};
        // Gives each ragdoll its own limb names, such as those starting with "doll3_".
        std::string prefix = "doll";
        prefix += std::to_string(k);
        prefix += '_';
        dolls.push_back(platform::testing::buildRagdoll(w->scene(), at, platform::testing::humanoid(), false, prefix));
    }
    // Their bind pose, to drop them again from.
    std::vector<std::vector<std::pair<Vec3, Quat>>> pose;
    // Taken before start(), while nothing has moved yet, and in local terms, just as it is put
    // back.
    for (auto& d : dolls) {
        pose.emplace_back();
        for (auto* limb : d.limbs) pose.back().push_back({limb->localPosition(), limb->localRotation()});
    }
    w->start();
    auto movers = walkers(*w);
    auto& module = *w->engine().module<physics::PhysicsModule>();
    long step = 0;
    for (auto _ : state) {
        // 100 steps of 0.02 s are 2 s, and step 0 counts as well. Speeds are cleared or the dolls
        // would carry on their old fall, and the bodies are woken or a settled one could hang in
        // the air.
        if (step % 100 == 0) {
            for (size_t d = 0; d < dolls.size(); ++d)
                for (size_t i = 0; i < dolls[d].limbs.size(); ++i) {
                    dolls[d].limbs[i]->setLocalPosition(pose[d][i].first);
                    dolls[d].limbs[i]->setLocalRotation(pose[d][i].second);
                    dolls[d].bodies[i]->setVelocity({});
                    dolls[d].bodies[i]->setAngularVelocity({});
                    dolls[d].bodies[i]->wakeUp();
                }
        }
        ++step;
        // The clock starts after the dolls are put back, so that resetting them is left out of the
        // manual time.
        auto start = Clock::now();
        for (size_t k = 0; k < movers.size(); ++k) {
            Vec3 p = walkerAt(int(k), step);
            if (k == 0) p.y = movers[0]->position().y;
            movers[k]->setPosition(p);
        }
        module.physicsStep(kStep);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    // 11 ragdolls with 10 joints each; a smaller count would mean loose limbs and a cheaper step.
    if (w->world().constraintCount() != 110) state.SkipWithError("ragdolls not jointed");
    reportSteps(state, step);
}
BENCHMARK(BM_PhysicsStepRagdolls)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// 1,000 closest-hit rays of 100 m from head height in the streets, in every direction.
void BM_RaycastCity1000(benchmark::State& state) {
    auto w = city();
    w->start();
    w->steps(1);
    // The seed is fixed and the rays are made before the loop, so every pass casts the same 1,000.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> spot(-100, 100), dir(-1, 1);
    std::vector<platform::Ray> rays;
    for (int i = 0; i < 1000; ++i)
        rays.push_back({{spot(rng), 1.5f, spot(rng)}, Vec3{dir(rng), 0.2f * dir(rng), dir(rng)}.normalized()});
    int hits = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the hits of one pass, at most 1,000, and not a
        // sum that grows with the passes.
        hits = 0;
        for (const auto& r : rays) {
            physics::RaycastHit hit;
            hits += physics::raycast(r, 100, hit);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RaycastCity1000)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
