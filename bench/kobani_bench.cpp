// Kobanî: loading the city with and without the navigation cache, one frame of the hill fight
// of level 15, and rendered views of the town beside a Sere Kanî street in the same run.

#include "city_bench_support.h"

namespace {

constexpr int kSereKani = 1, kKobani = 3;

void BM_LoadKobaniWarm(benchmark::State& state) { bench::loadWarm(state, kKobani, 15); }
BENCHMARK(BM_LoadKobaniWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadKobaniCold(benchmark::State& state) { bench::loadCold(state, kKobani, 15); }
BENCHMARK(BM_LoadKobaniCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 15: every fighter of the hill fight chasing up the slopes.
void BM_FrameKobani15(benchmark::State& state) { bench::fightFrames(state, {.city = kKobani, .level = 15}); }
BENCHMARK(BM_FrameKobani15)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

// Each level's start with the kill counter up (3 s in).
void levelView(benchmark::State& state, int city, int level, const char* shot) {
    bench::renderCityView(state, {.city = city, .level = level, .settleFrames = 200, .shot = shot});
}
void BM_RenderSereKaniLevel1View(benchmark::State& state) { levelView(state, kSereKani, 1, "sere_kani_1.png"); }
void BM_RenderKobaniLevel11View(benchmark::State& state) { levelView(state, kKobani, 11, "kobani_11.png"); }
void BM_RenderKobaniLevel15View(benchmark::State& state) { levelView(state, kKobani, 15, "kobani_15.png"); }
BENCHMARK(BM_RenderSereKaniLevel1View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_RenderKobaniLevel11View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_RenderKobaniLevel15View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace
