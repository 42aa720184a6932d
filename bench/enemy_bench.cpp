// Cost of a fight: 200 fighters engaged at once on a flat navigation ground, the player in
// range of all of them; one whole headless frame (physics steps, detection checks, shots,
// navigation, animation, routines).

#include <benchmark/benchmark.h>

#include "harness/game_harness.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/game_components.h"
#include "game/player/fire.h"
#include "platform/app/engine.h"
#include "platform/app/standard_modules.h"
#include "platform/random/random.h"
#include "platform/scene/detail/scene_loader.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFighters = 200;
constexpr int kPlayerLayer = 8;

class FightGame {
public:
    FightGame() {
        platform::random::seed(11);
        auto& loader = platform::scene::loaderFor(game_.engine().contentDir());
        game_.engine().setScene(loader.loadSceneText(sceneText(), "(enemy bench)", "enemy_bench", 99));
        weapon_ = game_.engine().scene()->find("Player/Head/Camera")->getComponent<game::fire>();
    }

    // One frame; the player is kept alive so that the fight goes on.
    void frame() {
        weapon_->healthAmount = 100;
        weapon_->deathFunctionCall = 0;
        if (platform::time::scale() == 0) platform::time::setScale(1);
        game_.engine().frame(1.0f / 60.0f);
    }

private:
    // Rings of fighters from 8 m to 30 m around the player.
    static std::string sceneText() {
        std::string s = R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"type": "NavSettings"}, {"type": "NavSurface", "size": [100, 1, 100]},
            {"type": "BoxCollider", "size": [100, 1, 100]}]},
          {"name": "Level", "tag": "level"},
          {"prefab": "player_rig", "name": "Player", "position": [0, 1, 0], "layer": )";
        s += std::to_string(kPlayerLayer);
        s += "}";
        for (int i = 0; i < kFighters; ++i) {
            float angle = float(i) * 2.39996f;  // golden angle: an even spread
            float radius = 8.0f + 22.0f * std::sqrt(float(i) / kFighters);
            const char* prefab = i % 10 == 9 ? "enemy_lying" : "enemy_standing";
            char entry[160];
            std::snprintf(entry, sizeof entry,
                          R"(, {"prefab": "%s", "name": "F%d", "position": [%.2f, 0, %.2f]})", prefab,
                          i, double(radius * std::cos(angle)), double(radius * std::sin(angle)));
            s += entry;
        }
        return s + "]}";
    }

    testing_support::GameHarness game_;
    game::fire* weapon_ = nullptr;
};

void BM_FrameStress200(benchmark::State& state) {
    FightGame game;
    for (int i = 0; i < 120; ++i) game.frame();  // every fighter has checked and engaged
    for (auto _ : state) game.frame();
    state.SetLabel("200 fighters engaged, one frame of 1/60 s");
}
BENCHMARK(BM_FrameStress200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
