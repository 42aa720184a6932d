// Efrîn: loading the city with and without the navigation cache, one frame of a level 16
// fight, and a view among the olive trees drawn at 1280 × 720 beside the Sere Kanî start view
// in the same run.
//
// VELMOR_BENCH_SCREENSHOT_DIR=DIR saves each view's last frame there, to look at what was drawn.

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
#include "platform/physics/rigidbody.h"
#include "platform/render/render_module.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_module.h"

namespace {

namespace fs = std::filesystem;
using platform::Vec3;

constexpr int kSereKani = 1, kEfrin = 4;  // city numbers, and build indices of their scenes
constexpr float kFrame = 1.0f / 60;

// A headless engine on the source content, with the store and the navigation cache in a
// folder of its own that is removed afterwards.
class EfrinGame {
public:
    explicit EfrinGame(int level) {
        platform::log::setThreshold(platform::log::Level::error);
        fs::create_directories(game_.temp().path() / "nav");
        platform::nav::setCacheDir((game_.temp().path() / "nav").string());
        game_.prefs().setInt("levelCity", kEfrin);
        game_.prefs().setInt("levelClick", level);
    }
    ~EfrinGame() { platform::nav::setCacheDir(""); }
    platform::app::Engine& engine() { return game_.engine(); }
    void load() {
        game_.engine().scenes().loadNow(kEfrin);
        game_.engine().frame(kFrame);
    }
    void clearNavCache() {
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(game_.temp().path() / "nav", ec)) fs::remove(f.path(), ec);
    }

private:
    testing_support::GameHarness game_;
};

void BM_LoadEfrinWarm(benchmark::State& state) {
    EfrinGame game(16);
    game.load();  // fills the cache
    for (auto _ : state) game.load();
}
BENCHMARK(BM_LoadEfrinWarm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadEfrinCold(benchmark::State& state) {
    EfrinGame game(16);
    for (auto _ : state) {
        state.PauseTiming();
        game.clearNavCache();
        state.ResumeTiming();
        game.load();
    }
}
BENCHMARK(BM_LoadEfrinCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 16 with every fighter of the level told where the player is, chasing and shooting,
// and the player holding the trigger; kept alive and loaded so the fight goes on. Median and
// 99th percentile of the frames as counters (microseconds).
void BM_FrameEfrin16(benchmark::State& state) {
    EfrinGame game(16);
    game.load();
    auto& scene = platform::scene::active();
    auto* camera = scene.findWithTag("MainCamera");
    auto* weapon = camera ? camera->getComponent<game::fire>() : nullptr;
    if (!weapon) {
        state.SkipWithError("no weapon in the scene");
        return;
    }
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>()) e->detectionRadius = 150;
    for (int i = 0; i < 60; ++i) game.engine().frame(kFrame);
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
    int engaged = 0;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>()) engaged += e->lookAtNow;
    state.counters["fighters_engaged"] = engaged;
}
BENCHMARK(BM_FrameEfrin16)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

// --- Drawing a city view ---

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

struct View {
    int city, level;
    bool place;  // put the player at `at` turned to `yaw`, else leave it at the level's start
    Vec3 at;
    float yaw;
    const char* shot;
};

// A windowed game with the program's modules, the level loaded, the clock stopped after a
// second and a half so that only drawing changes from frame to frame.
void renderView(benchmark::State& state, const View& view) {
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
        testing_support::TempDir dir;
        fs::create_directories(dir.path() / "nav");
        platform::nav::setCacheDir((dir.path() / "nav").string());
        platform::app::registerPlatformComponents();
        game::registerComponents();
        auto prefs = std::make_shared<platform::store::PrefStore>(
            platform::store::PrefStore::open(dir.file("prefs.db")));
        prefs->setInt("levelCity", view.city);
        prefs->setInt("levelClick", view.level);
        platform::app::Engine engine(prefs, VELMOR_SOURCE_CONTENT_DIR);
        engine.addModule(std::make_unique<platform::input::InputModule>(
            platform::ui::EventSystem::pointerTarget(), settings.input));
        auto module = std::make_unique<platform::render::RenderModule>();
        auto* renderer = module.get();
        engine.addModule(std::move(module));
        engine.addModule(std::make_unique<platform::ui::UiModule>());
        engine.addModule(std::make_unique<platform::gui::GuiModule>());
        engine.addModule(std::make_unique<platform::physics::PhysicsModule>());
        auto nav = std::make_unique<platform::nav::NavModule>();
        nav->setGeometryCollector([](platform::scene::Scene& s, platform::nav::NavGeometry& g) {
            platform::nav::NavModule::collectStaticBoxColliders(s, g);
            platform::nav::NavModule::collectNavSurfaces(s, g);
        });
        engine.addModule(std::move(nav));
        engine.addModule(std::make_unique<platform::anim::AnimModule>());
        engine.addModule(std::make_unique<platform::audio::AudioModule>(platform::audio::Backend::recording, 0.0f));
        engine.scenes().loadNow(view.city);
        for (int i = 0; i < 90; ++i) engine.frame(kFrame);
        auto* body = engine.scene()->findWithTag("Player");
        if (view.place && body) {
            body->setPosition(view.at);
            body->setRotation(platform::Quat::euler(0, view.yaw, 0));
        }
        // A window that opens after another may report a lost focus, which pauses the game;
        // the view is what is measured, not the pause menu over it.
        if (auto* menu = engine.scene()->find("HUD/MainMenu")) menu->setActive(false);
        platform::time::setScale(0);
        for (int i = 0; i < 5; ++i) engine.frame(kFrame);
        glFinish();
        std::vector<double> frames;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.frame(kFrame);
            glFinish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            frames.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        state.counters["median_ms"] = percentile(frames, 0.5);
        state.counters["p99_ms"] = percentile(frames, 0.99);
        state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
        state.counters["static_cells"] = renderer->lastFrameStats().staticBatches;
        if (const char* dirName = std::getenv("VELMOR_BENCH_SCREENSHOT_DIR"))
            platform::render::saveScreenshot(std::string(dirName) + "/" + view.shot);
        platform::time::setScale(1);
        platform::nav::setCacheDir("");
    }
    platform::render::closeWindow();
}

void BM_RenderSereKaniStartView(benchmark::State& state) {
    renderView(state, {kSereKani, 1, false, {}, 0, "sere_kani_view.png"});
}
BENCHMARK(BM_RenderSereKaniStartView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

// In the southern grove between two rows of olive trees, looking west along them.
void BM_RenderEfrinGroveView(benchmark::State& state) {
    renderView(state, {kEfrin, 16, true, {-40, 0.65f, 8.5f}, -88, "efrin_grove_view.png"});
}
BENCHMARK(BM_RenderEfrinGroveView)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

}  // namespace
