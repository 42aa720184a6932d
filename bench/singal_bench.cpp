// Şingal: loading the city with and without the navigation cache, one frame of the bomb level's
// fight, and a rendered view of the town beside a view of Sere Kanî in the same run.
//
// VELMOR_BENCH_SCREENSHOT=PREFIX saves the last frame of each view as PREFIX<view>.png.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include "harness/game_harness.h"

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
#include "harness/temp_dir.h"
#include "platform/anim/anim_module.h"
#include "platform/app/engine.h"
#include "platform/app/platform_components.h"
#include "platform/audio/audio_module.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/gui/gui_module.h"
#include "platform/input/input_module.h"
#include "platform/nav/nav_cache.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/physics_module.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_module.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSingal = 2;  // city and build index
constexpr float kFrame = 1.0f / 60;

// A headless engine on the source content, with the store and the navigation cache in a
// folder of its own that is removed afterwards.
class SingalGame {
public:
    explicit SingalGame(int level) {
        platform::log::setThreshold(platform::log::Level::error);
        fs::create_directories(game_.temp().path() / "nav");
        platform::nav::setCacheDir((game_.temp().path() / "nav").string());
        game_.prefs().setInt("levelCity", kSingal);
        game_.prefs().setInt("levelClick", level);
    }
    ~SingalGame() { platform::nav::setCacheDir(""); }
    platform::app::Engine& engine() { return game_.engine(); }
    void load() {
        game_.engine().scenes().loadNow(kSingal);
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

void BM_LoadSingalWarm(benchmark::State& state) {
    SingalGame game(8);
    game.load();  // fills the cache
    for (auto _ : state) game.load();
}
BENCHMARK(BM_LoadSingalWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadSingalCold(benchmark::State& state) {
    SingalGame game(8);
    for (auto _ : state) {
        state.PauseTiming();
        game.clearNavCache();
        state.ResumeTiming();
        game.load();
    }
}
BENCHMARK(BM_LoadSingalCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 8 in the middle of the market street: every fighter of the level has seen the player
// (as after a hit) and chases and shoots while the player holds the trigger; the player is kept
// alive and loaded so that the fight goes on. Median and 99th percentile frame as counters.
void BM_FrameSingal8(benchmark::State& state) {
    SingalGame game(8);
    game.load();
    auto& scene = platform::scene::active();
    auto* camera = scene.findWithTag("MainCamera");
    auto* body = scene.findWithTag("Player");
    auto* weapon = camera ? camera->getComponent<game::fire>() : nullptr;
    if (!weapon || !body) {
        state.SkipWithError("no player in the scene");
        return;
    }
    body->setPosition({42, 0.7f, 134});
    int fighters = 0;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>()) e->detectionRadius = 150, ++fighters;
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
    int engaged = 0;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>(); e && e->lookAtNow) ++engaged;
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["fighters"] = fighters;
    state.counters["engaged_at_end"] = engaged;
}
BENCHMARK(BM_FrameSingal8)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

// A city scene as the windowed program runs it, from the player's eyes at a level's start, at
// 1280 x 720. The same frame loop for both cities, so the two views compare in one run.
void BM_RenderCityView(benchmark::State& state, int city, int level, const char* view) {
    platform::log::setThreshold(platform::log::Level::error);
    platform::core::EngineSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    settings.window.vsync = false;
    if (std::string error = platform::render::openWindow(settings); !error.empty()) {
        state.SkipWithError(("skipped, no GL context: " + error).c_str());
        return;
    }
    {
        testing_support::TempDir temp;
        fs::create_directories(temp.path() / "nav");
        platform::nav::setCacheDir((temp.path() / "nav").string());
        platform::app::registerPlatformComponents();
        game::registerComponents();
        auto prefs = std::make_shared<platform::store::PrefStore>(
            platform::store::PrefStore::open(temp.file("prefs.db")));
        prefs->setInt("levelCity", city);
        prefs->setInt("levelClick", level);
        auto engine = std::make_unique<platform::app::Engine>(prefs, VELMOR_SOURCE_CONTENT_DIR);
        // The modules of a windowed run, in the program's order (sound recorded, not played).
        engine->addModule(std::make_unique<platform::input::InputModule>(
            platform::ui::EventSystem::pointerTarget(), settings.input));
        auto module = std::make_unique<platform::render::RenderModule>();
        platform::render::RenderModule* renderer = module.get();
        if (!renderer->ready()) {
            state.SkipWithError(("skipped, the renderer did not start: " + renderer->error()).c_str());
            engine.reset();
            platform::render::closeWindow();
            return;
        }
        engine->addModule(std::move(module));
        engine->addModule(std::make_unique<platform::ui::UiModule>());
        engine->addModule(std::make_unique<platform::gui::GuiModule>());
        engine->addModule(std::make_unique<platform::physics::PhysicsModule>());
        engine->addModule(std::make_unique<platform::nav::NavModule>());
        engine->addModule(std::make_unique<platform::anim::AnimModule>());
        engine->addModule(std::make_unique<platform::audio::AudioModule>(platform::audio::Backend::recording, 1.0f));
        engine->scenes().loadNow(city);
        for (int i = 0; i < 90; ++i) engine->frame(kFrame);  // the player has landed; statics merged
        // A window opened without the focus pauses the game at once; a player would go on.
        if (auto* weapon = game::fire::onCamera(platform::scene::active().findWithTag("MainCamera"));
            weapon && platform::time::scale() == 0) {
            weapon->ExitMenu();
            for (int i = 0; i < 30; ++i) engine->frame(kFrame);
        }
        glFinish();

        std::vector<double> frames;
        for (auto _ : state) {
            auto start = std::chrono::steady_clock::now();
            engine->frame(kFrame);
            glFinish();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            frames.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        state.counters["median_ms"] = percentile(frames, 0.5);
        state.counters["p99_ms"] = percentile(frames, 0.99);
        state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
        state.counters["time_scale"] = platform::time::scale();
        if (const char* prefix = std::getenv("VELMOR_BENCH_SCREENSHOT"))
            platform::render::saveScreenshot(std::string(prefix) + view + ".png");
        engine.reset();
        platform::nav::setCacheDir("");
    }
    platform::render::closeWindow();
}
BENCHMARK_CAPTURE(BM_RenderCityView, sere_kani, 1, 1, "sere_kani")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);
BENCHMARK_CAPTURE(BM_RenderCityView, singal, kSingal, 8, "singal")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(300);

}  // namespace
