// Cost of one headless "Training" frame (one physics step) while the player walks with the
// joystick held forward, turns with the look control and plays footsteps. The whole frame is
// timed, so it bounds what the walker, the joystick and the look add to it.

#include <benchmark/benchmark.h>

#include "harness/game_harness.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "game/game_components.h"
#include "platform/app/engine.h"
#include "platform/app/standard_modules.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_manager.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"

namespace {

namespace fs = std::filesystem;

constexpr int kJoystickPointer = 4242;

class TrainingGame {
public:
    TrainingGame() {
        game_.engine().scenes().loadNow("Training");
        game_.engine().frame(platform::time::kFixedStep);
    }
    platform::app::Engine& engine() { return game_.engine(); }

private:
    testing_support::GameHarness game_;
};

void BM_PlayerMoveFrame(benchmark::State& state) {
    TrainingGame game;
    auto* joystick = game.engine().scene()->find("HUD/Joystick");
    if (!joystick) {
        state.SkipWithError("Training has no HUD/Joystick");
        return;
    }
    platform::ui::EventSystem::moveTo(*joystick, {0.1f, 0.3f}, kJoystickPointer);
    auto& input = platform::input::State::instance();
    float turn = 0.5f;
    for (auto _ : state) {
        input.addLook({turn, 0.05f});
        game.engine().frame(platform::time::kFixedStep);
        turn = -turn;  // sway, so the player keeps to the practice ground
    }
    platform::ui::EventSystem::release(kJoystickPointer, true);
}
BENCHMARK(BM_PlayerMoveFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
