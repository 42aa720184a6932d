// The cost of scheduling: a frame with 10,000 routines waiting.

#include <benchmark/benchmark.h>

#include <fstream>

#include "harness/engine_fixture.h"
#include "platform/app/engine.h"
#include "platform/scene/scene.h"
#include "platform/time/routine.h"

namespace {

struct Waiter : platform::scene::Component {
    platform::time::Routine waitLong() {
        // A wait lasts 60,000 frames of 1/60 s; the loop then waits again, so no routine finishes
        // and the load stays constant however many iterations are run.
        for (;;) co_await platform::time::seconds(1000.0f);
    }
};

void BM_Routines10k(benchmark::State& state) {
    // Declared before the engine so that the folder outlives it.
    testing_support::TempDir content;
    std::ofstream(content.file("build.json")) << R"({"scenes": []})";
    platform::app::Engine engine(nullptr, content.path().string());
    engine.setScene(std::make_unique<platform::scene::Scene>("bench", 0));
    auto* w = engine.scene()->createObject("w")->addComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) w->startRoutine(w->waitLong());
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    // Reported so that a reader can check that all 10,000 were still scheduled at the end.
    state.counters["routines"] = double(engine.scheduler().routineCount());
}
BENCHMARK(BM_Routines10k)->Unit(benchmark::kMicrosecond);

}  // namespace
