// The cost of scheduling: a frame with 10,000 routines, of which some are due and resume in the
// measured frame while the rest wait.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>

#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/scene/scene.h"
#include "platform/time/routine.h"

namespace {

struct Waiter : platform::scene::Component {
    int64_t resumes = 0;
    platform::time::Routine everyFrame() {
        for (;;) {
            ++resumes;
            co_await platform::time::seconds(0);
        }
    }
    platform::time::Routine waitLong() {
        for (;;) co_await platform::time::seconds(1000.0f);
    }
};

constexpr int kRoutines = 10000;

void BM_Routines10k(benchmark::State& state) {
    const int due = int(state.range(0));
    testing_support::TempFolder content;
    std::ofstream(content.file("build.json")) << R"({"scenes": []})";
    platform::app::Engine engine(nullptr, content.path().string());
    engine.setScene(std::make_unique<platform::scene::Scene>("bench", 0));
    auto* w = engine.scene()->createObject("w")->addComponent<Waiter>();
    for (int i = 0; i < kRoutines; ++i) w->startRoutine(i < due ? w->everyFrame() : w->waitLong());
    engine.frame(1.0f / 60.0f);  // the first steps ran at the start; from here each frame resumes
    const int64_t before = w->resumes;
    for (auto _ : state) engine.frame(1.0f / 60.0f);
    // Resumed in the measured frames, per frame: `due` when the frames did run them.
    state.counters["resumed"] = double(w->resumes - before) / double(state.iterations());
    state.counters["routines"] = double(engine.scheduler().routineCount());
}
BENCHMARK(BM_Routines10k)->Arg(100)->Arg(kRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
