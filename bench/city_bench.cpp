// Sere Kanî: loading the city with and without the navigation cache, and one frame of a fight.

#include "city_bench_support.h"

namespace {

constexpr int kSereKani = 1;

void BM_LoadSereKaniWarm(benchmark::State& state) { bench::loadWarm(state, kSereKani, 1); }
BENCHMARK(BM_LoadSereKaniWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same from the archive a package holds (the build's content.zip).
void BM_LoadSereKaniWarmArchive(benchmark::State& state) {
    bench::loadWarm(state, kSereKani, 1, VELMOR_CONTENT_ARCHIVE);
}
BENCHMARK(BM_LoadSereKaniWarmArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSereKaniCold(benchmark::State& state) { bench::loadCold(state, kSereKani, 1); }
BENCHMARK(BM_LoadSereKaniCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 3 as its fighters fight it, the player holding the trigger.
void BM_FrameSereKani3(benchmark::State& state) {
    bench::fightFrames(state, {.city = kSereKani, .level = 3, .tellFighters = false});
}
BENCHMARK(BM_FrameSereKani3)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

}  // namespace
