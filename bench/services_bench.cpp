#include <benchmark/benchmark.h>

#include <string>

#include "platform/services/game_services.h"
#include "platform/services/local_game_services.h"
#include "platform/store/temp_folder.h"

namespace {

using namespace platform::services;

const ServicesCatalogue kCatalogue{{{"LB", "Leaders"}}, {{"A1", "First kill", "One down."}}};

// One committed score report on the frame that asks for it (a raised best each time, so every
// iteration writes).
void BM_ServicesReportScore(benchmark::State& state) {
    platform::testing::TempFolder folder;
    LocalGameServices services({folder.file("services.db"), "ana", false}, kCatalogue);
    services.authenticate({});
    deliverCompletions();
    int64_t score = 0;
    for (auto _ : state) {
        services.reportScore(++score, "LB", {});
        deliverCompletions();
    }
}
BENCHMARK(BM_ServicesReportScore);

// Re-reporting an achievement already unlocked, as every opening of the screen does.
void BM_ServicesReportProgress(benchmark::State& state) {
    platform::testing::TempFolder folder;
    LocalGameServices services({folder.file("services.db"), "ana", false}, kCatalogue);
    services.authenticate({});
    deliverCompletions();
    for (auto _ : state) {
        services.reportProgress("A1", 100.0, {});
        deliverCompletions();
    }
}
BENCHMARK(BM_ServicesReportProgress);

}  // namespace
