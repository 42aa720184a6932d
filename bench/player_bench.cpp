// Cost of the player's weapon in a headless "Training" frame of one physics step: the fire
// button held (a bullet every 0.35 s with its strip, label and sound, reloading when the
// magazine runs low), the aim ray and crosshair colour every step, the crosshair boxes every
// frame and the health display refreshed every frame.
//
// BM_PlayerFrame times the player's own hooks and refreshes as the engine calls them once per
// frame; BM_PlayerEngineFrame times the whole engine frame around them, for scale.

#include <benchmark/benchmark.h>

#include "harness/game_harness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "game/game_components.h"
#include "game/player/fire.h"
#include "platform/app/engine.h"
#include "platform/app/standard_modules.h"
#include "platform/gui/gui.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"

namespace {

namespace fs = std::filesystem;

// The player's components, by registered name: the weapon here; locomotion adds its own.
constexpr std::string_view kPlayerComponents[] = {"fire"};

class WeaponTraining {
public:
    WeaponTraining() {
        platform::log::setThreshold(platform::log::Level::error);
        game_.engine().scenes().loadNow("Training");
        game_.engine().frame(platform::time::kFixedStep);
        if (auto* camera = game_.engine().scene()->findWithTag("MainCamera"))
            weapon_ = camera->getComponent<game::fire>();
        if (auto* body = game_.engine().scene()->findWithTag("Player")) collect(*body);
    }
    platform::app::Engine& engine() { return game_.engine(); }
    game::fire* weapon() { return weapon_; }
    const std::vector<platform::scene::Component*>& playerComponents() const { return player_; }

    // Keeps bullets coming: a reload (with its HUD refresh) when the magazine runs low.
    void keepLoaded() {
        if (weapon_->ammoAmount > 2) return;
        weapon_->cartridges = 1;
        weapon_->reloadCartridges();
    }

private:
    void collect(platform::scene::Object& o) {
        for (auto& c : o.components())
            for (auto name : kPlayerComponents)
                if (c->type().name == name) player_.push_back(c.get());
        for (auto& child : o.children()) collect(*child);
    }

    testing_support::GameHarness game_;
    game::fire* weapon_ = nullptr;
    std::vector<platform::scene::Component*> player_;
};

// Frames between bullets at 50 frames per second: 0.35 s.
constexpr int kFramesPerBullet = 17;

void BM_PlayerFrame(benchmark::State& state) {
    WeaponTraining game;
    game::fire* weapon = game.weapon();
    if (!weapon) {
        state.SkipWithError("Training has no fire component on the main camera");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        for (auto* c : game.playerComponents()) c->physicsStep();
        for (auto* c : game.playerComponents()) c->frame();
        if (++frame % kFramesPerBullet == 0) {
            weapon->Shoot();
            game.keepLoaded();
        }
        weapon->playerHit();
        for (auto* c : game.playerComponents()) c->gui();
        platform::gui::clearRecordedBoxes();
    }
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlayerEngineFrame(benchmark::State& state) {
    WeaponTraining game;
    game::fire* weapon = game.weapon();
    if (!weapon) {
        state.SkipWithError("Training has no fire component on the main camera");
        return;
    }
    weapon->shootButtonDown();
    for (auto _ : state) {
        game.engine().frame(platform::time::kFixedStep);
        game.keepLoaded();
        weapon->playerHit();
    }
    weapon->shootButtonUp();
}
BENCHMARK(BM_PlayerEngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
