// Cost of entering a level: loading a city scene and running its set-up frame, and of
// loading the level-select screen with its twenty buttons.

#include <benchmark/benchmark.h>

#include "harness/game_harness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/game_components.h"
#include "platform/app/engine.h"
#include "platform/app/standard_modules.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"

namespace {

namespace fs = std::filesystem;

// A headless engine on the source content with a store in a folder removed afterwards.
class HeadlessGame {
public:
    HeadlessGame() {
    }
    platform::app::Engine& engine() { return game_.engine(); }
    platform::store::PrefStore& prefs() { return game_.prefs(); }

private:
    testing_support::GameHarness game_;
};

void BM_SceneLoadCity(benchmark::State& state) {
    HeadlessGame game;
    game.prefs().setInt("levelCity", 4);
    game.prefs().setInt("levelClick", 18);
    for (auto _ : state) {
        game.engine().scenes().loadNow(4);
        game.engine().frame(1.0f / 60);
    }
}
BENCHMARK(BM_SceneLoadCity)->Unit(benchmark::kMicrosecond);

// Each of the twenty buttons writes four unlock flags on start: 80 committed writes.
void BM_LevelSelectLoad(benchmark::State& state) {
    HeadlessGame game;
    for (auto _ : state) {
        game.engine().scenes().loadNow("levelMenu");
        game.engine().frame(1.0f / 60);
    }
}
BENCHMARK(BM_LevelSelectLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
