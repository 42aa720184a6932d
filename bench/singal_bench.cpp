// Şingal: loading the city with and without the navigation cache, a frame of the bomb level's
// fight, and a rendered view of the town beside Sere Kanî's in the same run.

#include "city_bench_support.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

constexpr int kSereKani = 1, kSingal = 2;

void BM_LoadSingalWarm(benchmark::State& state) { bench::loadWarm(state, kSingal, 8); }
BENCHMARK(BM_LoadSingalWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSingalCold(benchmark::State& state) { bench::loadCold(state, kSingal, 8); }
BENCHMARK(BM_LoadSingalCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 8 in the middle of the market street.
void BM_FrameSingal8(benchmark::State& state) {
    bench::fightFrames(state, {.city = kSingal, .level = 8, .setUp = [](platform::scene::Scene& scene) {
                                   if (auto* body = scene.findWithTag("Player")) body->setPosition({42, 0.7f, 134});
                               }});
}
BENCHMARK(BM_FrameSingal8)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

void BM_RenderCityView(benchmark::State& state, int city, int level, const char* shot) {
    bench::renderCityView(state, {.city = city, .level = level, .shot = shot});
}
BENCHMARK_CAPTURE(BM_RenderCityView, sere_kani, kSereKani, 1, "sere_kani.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_RenderCityView, singal, kSingal, 8, "singal.png")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

}  // namespace
