// Kobanî: loading the city with and without the navigation cache, one frame of the hill fight
// of level 15, and a rendered view of the town beside a Sere Kanî street in the same run.
//
// VELMOR_BENCH_SCREENSHOT_DIR=DIR saves each view's last frame there, to look at what was measured.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game_components.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/game_harness.h"
#include "harness/temp_dir.h"
#include "platform/app/engine.h"
#include "platform/app/platform_components.h"
#include "platform/app/standard_modules.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/nav/nav_cache.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSereKani = 1;
constexpr int kKobani = 3;
constexpr float kFrame = 1.0f / 60;

// A headless engine on the source content at one level of Kobanî, with the store and the
// navigation cache in a folder of its own that is removed afterwards.
class KobaniGame {
public:
    explicit KobaniGame(int level) {
        platform::log::setThreshold(platform::log::Level::error);
        fs::create_directories(game_.temp().path() / "nav");
        platform::nav::setCacheDir((game_.temp().path() / "nav").string());
        game_.prefs().setInt("levelCity", kKobani);
        game_.prefs().setInt("levelClick", level);
    }
    ~KobaniGame() { platform::nav::setCacheDir(""); }
    KobaniGame(const KobaniGame&) = delete;
    KobaniGame& operator=(const KobaniGame&) = delete;

    platform::app::Engine& engine() { return game_.engine(); }
    void load() {
        game_.engine().scenes().loadNow(kKobani);
        game_.engine().frame(kFrame);
    }
    void clearNavCache() {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(game_.temp().path() / "nav", ec)) fs::remove(f.path(), ec);
    }

private:
    testing_support::GameHarness game_;
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_LoadKobaniWarm(benchmark::State& state) {
    KobaniGame game(15);
    game.load();  // fills the cache
    for (auto _ : state) game.load();
}
BENCHMARK(BM_LoadKobaniWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadKobaniCold(benchmark::State& state) {
    KobaniGame game(15);
    for (auto _ : state) {
        state.PauseTiming();
        game.clearNavCache();
        state.ResumeTiming();
        game.load();
    }
}
BENCHMARK(BM_LoadKobaniCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 15 with every fighter of the hill fight engaged (as once shot at: chasing up the slopes
// and shooting) and the player holding the trigger, kept alive and loaded so the fight goes on.
// Reports the median and the 99th percentile frame as counters (microseconds).
void BM_FrameKobani15(benchmark::State& state) {
    KobaniGame game(15);
    game.load();
    auto& scene = platform::scene::active();
    auto* camera = scene.findWithTag("MainCamera");
    auto* weapon = camera ? camera->getComponent<game::fire>() : nullptr;
    if (!weapon) {
        state.SkipWithError("no weapon in the scene");
        return;
    }
    int engaged = 0;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>()) e->detectionRadius = 150, ++engaged;
    game.engine().frame(kFrame);
    weapon->shootButtonDown();
    std::vector<double> micros;
    for (auto _ : state) {
        weapon->healthAmount = 100;
        weapon->ammoAmount = 30;
        const auto t0 = std::chrono::steady_clock::now();
        game.engine().frame(kFrame);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    if (!micros.empty()) {
        state.counters["median_us"] = percentile(micros, 0.5);
        state.counters["p99_us"] = percentile(micros, 0.99);
    }
    state.counters["fighters"] = engaged;
}
BENCHMARK(BM_FrameKobani15)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

// A level's start as the player sees it, HUD included, at 1280 × 720 on the off-screen GL driver;
// the game is paused after it settles so every measured frame draws the same view.
void renderLevelView(benchmark::State& state, int city, int level, const char* shotName) {
    platform::log::setThreshold(platform::log::Level::error);
    platform::core::EngineSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    settings.window.vsync = false;
    platform::render::Screen::setSize(1280, 720);
    std::string problem;
    if (!platform::app::windowAvailable(settings, problem)) {
        state.SkipWithError(("skipped, no GL context: " + problem).c_str());
        return;
    }
    {
        testing_support::TempDir dir;
        platform::nav::setCacheDir(dir.path().string());
        platform::app::registerPlatformComponents();
        game::registerComponents();
        auto prefs = std::make_shared<platform::store::PrefStore>(platform::store::PrefStore::open(dir.file("p.db")));
        prefs->setInt("levelCity", city);
        prefs->setInt("levelClick", level);
        platform::app::Engine engine(prefs, VELMOR_SOURCE_CONTENT_DIR);
        platform::app::addStandardModules(engine, /*headless=*/false, settings);
        engine.scenes().loadNow(city);
        for (int i = 0; i < 200; ++i) engine.frame(kFrame);  // the kill counter is up at 3 s
        platform::time::setScale(0);
        for (int i = 0; i < 5; ++i) engine.frame(kFrame);
        glFinish();
        std::vector<double> frames;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            engine.frame(kFrame);
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            frames.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        state.counters["median_ms"] = percentile(frames, 0.5);
        state.counters["p99_ms"] = percentile(frames, 0.99);
        if (const char* dirName = std::getenv("VELMOR_BENCH_SCREENSHOT_DIR"))
            platform::app::saveScreenshot(engine, (fs::path(dirName) / shotName).string());
        platform::time::setScale(1);
        platform::nav::setCacheDir("");
    }
    platform::render::closeWindow();
}

void BM_RenderSereKaniLevel1View(benchmark::State& state) { renderLevelView(state, kSereKani, 1, "sere_kani_1.png"); }
void BM_RenderKobaniLevel11View(benchmark::State& state) { renderLevelView(state, kKobani, 11, "kobani_11.png"); }
void BM_RenderKobaniLevel15View(benchmark::State& state) { renderLevelView(state, kKobani, 15, "kobani_15.png"); }
BENCHMARK(BM_RenderSereKaniLevel1View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_RenderKobaniLevel11View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);
BENCHMARK(BM_RenderKobaniLevel15View)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace
