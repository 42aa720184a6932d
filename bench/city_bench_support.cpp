/*
 * Times a level load, headless fight frames and the drawing of a windowed view for the city
 * benchmarks. CityGame stores the chosen city and level as preferences and points the navigation
 * cache at its own temporary folder, and load() then loads the scene and runs one frame. The warm
 * measure loads once before timing so the cache is filled, while the cold one empties the folder
 * before each load. The fight and view measures also time each frame themselves and pass the
 * samples to percentile(). The cache directory is shared by the whole process, so only one game or
 * view should be alive at a time.
 */
#include "city_bench_support.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/game_components.h"
#include "game/player/fire.h"
#include "game/world/enemy.h"
#include "harness/temp_folder.h"
#include "platform/app/engine.h"
#include "platform/app/platform_components.h"
#include "platform/app/standard_modules.h"
#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/core/settings.h"
#include "platform/nav/nav_cache.h"
#include "platform/render/render_module.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"

namespace bench {

namespace fs = std::filesystem;

CityGame::CityGame(int city, int level, std::string content)
    : city_(city), game_(std::move(content)) {
    platform::log::setThreshold(platform::log::Level::error);
    fs::create_directories(game_.temp().path() / "nav");
    platform::nav::setCacheDir((game_.temp().path() / "nav").string());
    // The level reaches the game only through these preferences, so they must be written before
    // load().
    game_.prefs().setInt("levelCity", city);
    game_.prefs().setInt("levelClick", level);
}

// The body runs before game_ is destroyed, so the cache setting is changed while the temporary
// folder still exists.
CityGame::~CityGame() { platform::nav::setCacheDir(""); }

void CityGame::load() {
    game_.engine().scenes().loadNow(city_);
    // The first frame counts as part of the load, so work the scene puts off until then is
    // measured too.
    game_.engine().frame(kFrame);
}

void CityGame::clearNavCache() {
    std::error_code ec;
    // The error code keeps a folder that can't be opened from throwing: the loop then has no
    // entries. The folder itself stays, ready for the next bake.
    for (const auto& f : fs::directory_iterator(game_.temp().path() / "nav", ec)) fs::remove(f.path(), ec);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Takes the sample at index p * n, without interpolating: 200 samples give index 100 for p =
    // 0.5. The clamp matters for p = 1, where the index would be 200, one past the end.
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void loadWarm(benchmark::State& state, int city, int level, std::string content) {
    CityGame game(city, level, std::move(content));
    game.load();  // fills the cache
    for (auto _ : state) game.load();
}

void loadCold(benchmark::State& state, int city, int level) {
    CityGame game(city, level);
    for (auto _ : state) {
        // Emptying the folder happens with the timer stopped, so only the load counts.
        state.PauseTiming();
        game.clearNavCache();
        state.ResumeTiming();
        game.load();
    }
}

namespace {

std::vector<game::enemy*> fighters(platform::scene::Scene& scene) {
    std::vector<game::enemy*> out;
    for (auto* o : scene.findAllWithTag("Enemy"))
        if (auto* e = o->getComponent<game::enemy>()) out.push_back(e);
    return out;
}

template <class Ratio>
double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, Ratio>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void fightFrames(benchmark::State& state, const Fight& fight) {
    CityGame game(fight.city, fight.level);
    game.load();
    auto& scene = platform::scene::active();
    auto* weapon = game::fire::onCamera(scene.findWithTag("MainCamera"));
    if (!weapon) {
        state.SkipWithError("no weapon in the scene");
        return;
    }
    // Runs before the fighters are gathered, so any that it adds are counted and get the wider
    // detection radius.
    if (fight.setUp) fight.setUp(scene);
    const auto all = fighters(scene);
    if (fight.tellFighters)
        for (auto* e : all) e->detectionRadius = 150;
    for (int i = 0; i < fight.settleFrames; ++i) game.engine().frame(kFrame);
    weapon->shootButtonDown();
    std::vector<double> micros;
    for (auto _ : state) {
        // Topped up before t0, so the refill stays out of the samples, and done every frame so
        // that neither health nor ammunition runs down over the run.
        weapon->healthAmount = 100;
        weapon->ammoAmount = 30;
        const auto t0 = std::chrono::steady_clock::now();
        game.engine().frame(kFrame);
        micros.push_back(since<std::micro>(t0));
    }
    int engaged = 0;
    // Gathers the fighters afresh, because a pointer in the earlier list would dangle if its
    // fighter had been removed during the fight. Of that list only the size is used below.
    for (auto* e : fighters(scene)) engaged += e->lookAtNow;
    state.counters["median_us"] = percentile(micros, 0.5);
    state.counters["p99_us"] = percentile(micros, 0.99);
    state.counters["fighters"] = double(all.size());
    state.counters["engaged_at_end"] = engaged;
}

void renderCityView(benchmark::State& state, const CityView& view) {
    platform::log::setThreshold(platform::log::Level::error);
    platform::core::EngineSettings settings;
    settings.window.width = 1280;
    settings.window.height = 720;
    // With vsync on, a frame could wait for the display and the samples would show its refresh
    // rate.
    settings.window.vsync = false;
    platform::render::Screen::setSize(1280, 720);
    if (std::string error = platform::render::openWindow(settings); !error.empty()) {
        state.SkipWithError(("skipped, no GL context: " + error).c_str());
        return;
    }
    {
        // The inner scope destroys the engine before closeWindow(), while the GL context still
        // exists. The folder is declared first so that it outlives the store and the engine that
        // use it.
        testing_support::TempFolder dir;
        fs::create_directories(dir.path() / "nav");
        platform::nav::setCacheDir((dir.path() / "nav").string());
        platform::app::registerPlatformComponents();
        game::registerComponents();
        auto prefs = std::make_shared<platform::store::PrefStore>(
            platform::store::PrefStore::open(dir.file("prefs.db")));
        prefs->setInt("levelCity", view.city);
        prefs->setInt("levelClick", view.level);
        platform::app::Engine engine(prefs, VELMOR_SOURCE_CONTENT_DIR);
        platform::app::addStandardModules(engine, /*headless=*/false, settings);
        engine.scenes().loadNow(view.city);
        for (int i = 0; i < view.settleFrames; ++i) engine.frame(kFrame);
        if (auto* body = engine.scene()->findWithTag("Player"); view.place && body) {
            body->setPosition(view.at);
            body->setRotation(platform::Quat::euler(0, view.yaw, 0));
        }
        // A window that opens after another may report a lost focus, which pauses the game;
        // the view is what is measured, not the pause menu over it.
        if (auto* menu = engine.scene()->find("HUD/MainMenu")) menu->setActive(false);
        // Stopped only after the settling frames, which need game time to pass. The five frames
        // that follow are drawn but not timed.
        platform::time::setScale(0);
        for (int i = 0; i < 5; ++i) engine.frame(kFrame);
        // Waits for the GL work already queued, which would otherwise be charged to the first
        // sample.
        glFinish();
        std::vector<double> frames;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            engine.frame(kFrame);
            // Keeps the sample open until the drawing is complete, not merely submitted.
            glFinish();
            const double ms = since<std::milli>(t0);
            frames.push_back(ms);
            // Manual time is given in seconds, so a 16 ms frame is reported as 0.016.
            state.SetIterationTime(ms / 1000.0);
        }
        state.counters["median_ms"] = percentile(frames, 0.5);
        state.counters["p99_ms"] = percentile(frames, 0.99);
        if (auto* renderer = platform::core::findModule<platform::render::RenderModule>())
            state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
        if (const char* dirName = std::getenv("VELMOR_BENCH_SCREENSHOTS")) {
            // One more frame, kept to be read back.
            platform::render::Window::current()->frame().keepFrames(true);
            // Drawn after the timed loop and after the counters are read, so keeping the frame
            // affects neither.
            engine.frame(1.0f / 60.0f);
            platform::render::Window::current()->frame().keepFrames(false);
            platform::render::saveScreenshot(std::string(dirName) + "/" + view.shot);
        }
        // The time scale outlives this engine, so it is put back for the benchmarks that run next.
        platform::time::setScale(1);
        platform::nav::setCacheDir("");
    }
    platform::render::closeWindow();
}

}  // namespace bench
