// Navigation: baking and loading the city mesh, and crowd updates while agents chase a target.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "platform/nav/nav_test_world.h"

namespace {

using platform::Vec3;
using platform::nav::NavAgent;
using platform::testing::CityLayout;
using platform::testing::NavTestWorld;
namespace scene = platform::scene;

std::unique_ptr<scene::Scene> cityScene(NavTestWorld& world) {
    auto s = world.newScene("city");
    NavTestWorld::addCity(*s, CityLayout{});
    return s;
}

void clearCache(const NavTestWorld& world) {
    std::error_code ignored;
    std::filesystem::remove_all(world.cacheDir(), ignored);
}

// Scene start with an empty cache: gather 301 boxes, bake at cell size 0.3, write the cache.
void BM_NavBakeCity(benchmark::State& state) {
    platform::log::setThreshold(platform::log::Level::error);
    NavTestWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = cityScene(world);
        clearCache(world);
        state.ResumeTiming();
        world.start(std::move(s));
    }
    if (!world.nav().hasMesh() || world.nav().cacheLoadCount() != 0) state.SkipWithError("no bake");
}
BENCHMARK(BM_NavBakeCity)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scene start with the mesh in the cache.
void BM_NavLoadCached(benchmark::State& state) {
    platform::log::setThreshold(platform::log::Level::error);
    NavTestWorld world;
    world.start(cityScene(world));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = cityScene(world);
        state.ResumeTiming();
        world.start(std::move(s));
    }
    if (world.nav().bakeCount() != 1) state.SkipWithError("the cache was not used");
}
BENCHMARK(BM_NavLoadCached)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame (1/60 s) with N agents spread over the city chasing a target that keeps moving:
// their destinations change every frame. Each repetition runs 20 s of game time after 1 s.
void BM_CrowdUpdate(benchmark::State& state) {
    platform::log::setThreshold(platform::log::Level::error);
    NavTestWorld world;
    auto s = cityScene(world);
    scene::Object* target = s->createObject("target");
    const float z = 200.0f / 15.0f * 4 - 100;
    target->setLocalPosition({-50, 0, z});
    auto* runner = target->addComponent<platform::testing::StreetRunner>();
    runner->speed = 5;
    runner->loop = {{-50, 0, z}, {50, 0, z}, {50, 0, -z}, {-50, 0, -z}};
    std::vector<Vec3> crossings = platform::testing::cityCrossings();
    auto count = size_t(state.range(0));
    for (size_t i = 0; i < count; ++i) {
        NavAgent* agent =
            NavTestWorld::addAgent(*s, crossings[i * crossings.size() / count], "chaser");
        agent->object().addComponent<platform::testing::Chaser>()->target = target;
    }
    world.start(std::move(s));
    world.run(1);
    for (auto _ : state) world.engine().frame(1.0f / 60.0f);
    if (world.nav().crowdAgentCount() != int(count)) state.SkipWithError("agents off the mesh");
}
BENCHMARK(BM_CrowdUpdate)
    ->Arg(11)
    ->Arg(200)
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
