#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/log.h"

#include "harness/game_harness.h"
#include "platform/services/ad_plugin.h"
#include "platform/services/game_services.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_batcher.h"
#include "platform/services/local_game_services.h"
#include "harness/temp_folder.h"

namespace {

using namespace platform::services;

const ServicesCatalogue kCatalogue{{{"LB", "Leaders"}}, {{"A1", "First kill", "One down."}}};

// One committed score report on the frame that asks for it (a raised best each time, so every
// iteration writes).
void BM_ServicesReportScore(benchmark::State& state) {
    testing_support::TempFolder folder;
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
    testing_support::TempFolder folder;
    LocalGameServices services({folder.file("services.db"), "ana", false}, kCatalogue);
    services.authenticate({});
    deliverCompletions();
    for (auto _ : state) {
        services.reportProgress("A1", 100.0, {});
        deliverCompletions();
    }
}
BENCHMARK(BM_ServicesReportProgress);

// A frame of the level-select screen's UI, laid out and batched, with the services idle: without
// the advert components, and with the banner shown (argument 1).
void BM_UiCanvasFrameLevelMenu(benchmark::State& state) {
    platform::log::setThreshold(platform::log::Level::error);
    testing_support::GameHarness game;
    game.load("levelMenu");
    if (state.range(0) == 0) {
        game.at("Adverts").setActive(false);
        game.at("AdvertsMenu").setActive(false);
    }
    game.stepSeconds(1);  // the banner has loaded and shows
    platform::ui::UiBatcher batcher(platform::ui::Font::shared());
    batcher.build(game.scene());
    for (auto _ : state) {
        game.step();
        batcher.build(game.scene());
        benchmark::DoNotOptimize(batcher.quads().vertices().data());
    }
    state.counters["quads"] = double(batcher.quads().quadCount());
}
BENCHMARK(BM_UiCanvasFrameLevelMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
