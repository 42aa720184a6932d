// Sere Kanî: loading the city with and without the navigation cache, and one frame of a fight.

#include <benchmark/benchmark.h>

#include "harness/game_harness.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/flow/mission.h"
#include "game/game_components.h"
#include "game/player/fire.h"
#include "platform/app/engine.h"
#include "platform/app/standard_modules.h"
#include "platform/nav/nav_cache.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSereKani = 1;
constexpr float kFrame = 1.0f / 60;

// A headless engine on the source content, with the store and the navigation cache in a
// folder of its own that is removed afterwards.
class CityGame {
public:
    explicit CityGame(int level) {
        platform::log::setThreshold(platform::log::Level::error);
        fs::create_directories(game_.temp().path() / "nav");
        platform::nav::setCacheDir((game_.temp().path() / "nav").string());
        game_.prefs().setInt("levelCity", kSereKani);
        game_.prefs().setInt("levelClick", level);
    }
    ~CityGame() {
        platform::nav::setCacheDir("");
    }
    platform::app::Engine& engine() { return game_.engine(); }
    void load() {
        game_.engine().scenes().loadNow(kSereKani);
        game_.engine().frame(kFrame);
    }
    void clearNavCache() {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(game_.temp().path() / "nav", ec)) fs::remove(f.path(), ec);
    }

private:
    testing_support::GameHarness game_;
};

void BM_LoadSereKaniWarm(benchmark::State& state) {
    CityGame game(1);
    game.load();  // fills the cache
    for (auto _ : state) game.load();
}
BENCHMARK(BM_LoadSereKaniWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSereKaniCold(benchmark::State& state) {
    CityGame game(1);
    for (auto _ : state) {
        state.PauseTiming();
        game.clearNavCache();
        state.ResumeTiming();
        game.load();
    }
}
BENCHMARK(BM_LoadSereKaniCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 3 with all its fighters chasing and shooting and the player holding the trigger; the
// player is kept alive and loaded so that the fight goes on. Reports the median and the 99th
// percentile of the frames as counters (microseconds).
void BM_FrameSereKani3(benchmark::State& state) {
    CityGame game(3);
    game.load();
    auto* camera = platform::scene::active().findWithTag("MainCamera");
    auto* weapon = camera ? camera->getComponent<game::fire>() : nullptr;
    if (!weapon) {
        state.SkipWithError("no weapon in the scene");
        return;
    }
    game.engine().frame(kFrame);
    weapon->shootButtonDown();
    std::vector<double> micros;
    for (auto _ : state) {
        weapon->healthAmount = 100;
        weapon->ammoAmount = 30;
        const auto t0 = std::chrono::steady_clock::now();
        game.engine().frame(kFrame);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}
BENCHMARK(BM_FrameSereKani3)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

}  // namespace
