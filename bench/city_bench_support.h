#pragma once
// What every city's benchmarks share: a headless game at one level with a navigation cache of
// its own, the load and fight measures, and a level's view drawn at 1280 × 720 as the windowed
// program runs it (so two cities' views compare in one run).
//
// VELMOR_BENCH_SCREENSHOTS=DIR saves each view's last frame there, to look at what was drawn.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "platform/math/math.h"

namespace platform::scene {
class Scene;
}

namespace bench {

constexpr float kFrame = 1.0f / 60;

// The city's scene (build index = city number) at `level`, headless, with the store and the
// navigation cache in a folder of its own that is removed afterwards.
class CityGame {
public:
    // `content`: a content folder or archive.
    CityGame(int city, int level, std::string content = VELMOR_SOURCE_CONTENT_DIR);
    ~CityGame();
    CityGame(const CityGame&) = delete;
    CityGame& operator=(const CityGame&) = delete;

    platform::app::Engine& engine() { return game_.engine(); }
    void load();
    void clearNavCache();

private:
    int city_;
    testing_support::GameHarness game_;
};

double percentile(std::vector<double> values, double p);

// Loading the level again with its navigation mesh cached, or baking it every time.
void loadWarm(benchmark::State& state, int city, int level,
              std::string content = VELMOR_SOURCE_CONTENT_DIR);
void loadCold(benchmark::State& state, int city, int level);

struct Fight {
    int city, level;
    bool tellFighters = true;  // every fighter sees the player at once (detection radius 150)
    int settleFrames = 1;      // frames before the trigger is held
    std::function<void(platform::scene::Scene&)> setUp = {};  // may place the player first
};

// Frames of the level with its fighters chasing and shooting and the player holding the
// trigger, kept alive and loaded so the fight goes on. Counters: median and 99th percentile
// frame (µs), fighters, fighters engaged at the end.
void fightFrames(benchmark::State& state, const Fight& fight);

struct CityView {
    int city, level;
    int settleFrames = 90;  // frames run before the clock stops
    bool place = false;     // put the player at `at` turned to `yaw`, else the level's start
    platform::Vec3 at{};
    float yaw = 0;
    const char* shot = "view.png";
};

// The program's windowed modules, the level loaded and settled, the clock stopped so only the
// drawing changes from frame to frame. Counters: median and 99th percentile (ms), draw calls.
void renderCityView(benchmark::State& state, const CityView& view);

}  // namespace bench
