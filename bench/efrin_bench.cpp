// Efrîn: loading the city with and without the navigation cache, one frame of a level 16 fight,
// and a view among the olive trees beside the Sere Kanî start view in the same run.

#include "city_bench_support.h"

namespace {

constexpr int kSereKani = 1, kEfrin = 4;

void BM_LoadEfrinWarm(benchmark::State& state) { bench::loadWarm(state, kEfrin, 16); }
BENCHMARK(BM_LoadEfrinWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadEfrinCold(benchmark::State& state) { bench::loadCold(state, kEfrin, 16); }
BENCHMARK(BM_LoadEfrinCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 16, the fighters given a second to close in before the measured frames.
void BM_FrameEfrin16(benchmark::State& state) {
    bench::fightFrames(state, {.city = kEfrin, .level = 16, .settleFrames = 60});
}
BENCHMARK(BM_FrameEfrin16)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

void BM_RenderSereKaniStartView(benchmark::State& state) {
    bench::renderCityView(state, {.city = kSereKani, .level = 1, .shot = "sere_kani_view.png"});
}
BENCHMARK(BM_RenderSereKaniStartView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// In the southern grove between two rows of olive trees, looking west along them.
void BM_RenderEfrinGroveView(benchmark::State& state) {
    bench::renderCityView(state, {.city = kEfrin, .level = 16, .place = true, .at = {-40, 0.65f, 8.5f},
                                  .yaw = -88, .shot = "efrin_grove_view.png"});
}
BENCHMARK(BM_RenderEfrinGroveView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// On the bridge by its south parapet, looking south down the river between its banks.
void BM_RenderEfrinBridgeView(benchmark::State& state) {
    bench::renderCityView(state, {.city = kEfrin, .level = 19, .place = true, .at = {-94, 0.65f, 97.6f},
                                  .yaw = 180, .shot = "efrin_bridge_view.png"});
}
BENCHMARK(BM_RenderEfrinBridgeView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace
