#include <benchmark/benchmark.h>

#include <string>

#include "game/base/game_settings.h"
#include "platform/app/settings.h"
#include "platform/app/settings_file.h"
#include "platform/core/settings.h"
#include "harness/temp_folder.h"

namespace {

using platform::app::SettingsFile;

// The settings screen closing after a change: the player's file (every key listed, with
// comments) edited in place, flushed to the disk and renamed over. range(0) values change.
void BM_SettingsSave(benchmark::State& state) {
    testing_support::TempFolder folder;
    platform::core::EngineSettings engine;
    engine.input.bindings = game::defaultBindings();
    game::GameSettings gameSettings;
    platform::core::SettingsTable table;
    platform::core::addEngineSettings(table, engine);
    game::addGameSettings(table, gameSettings);
    const std::string path = folder.file("settings.toml");
    testing_support::writeFile(path, "# my settings, as --help listed them\n\n" +
                                           platform::app::describeSettings(table));
    SettingsFile file(table, path);
    file.read(true);
    const bool many = state.range(0) > 1;
    int flip = 0;
    for (auto _ : state) {
        ++flip;
        engine.input.lookSensitivity = flip % 2 ? 0.3 : 0.2;
        if (many) {
            engine.audio.masterVolume = flip % 2 ? 0.5 : 0.7;
            engine.input.bindings[4].second = flip % 2 ? "" : "HUD/Jump";
        }
        file.save();
    }
}
BENCHMARK(BM_SettingsSave)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

// The same three changes as text only, without the file: what of a save is not the disk's flush.
void BM_SettingsEditText(benchmark::State& state) {
    testing_support::TempFolder folder;
    platform::core::EngineSettings engine;
    engine.input.bindings = game::defaultBindings();
    game::GameSettings gameSettings;
    platform::core::SettingsTable table;
    platform::core::addEngineSettings(table, engine);
    game::addGameSettings(table, gameSettings);
    const std::string text = "# my settings, as --help listed them\n\n" + platform::app::describeSettings(table);
    SettingsFile file(table, folder.file("absent.toml"));
    file.read(false);
    engine.input.lookSensitivity = 0.3;
    engine.audio.masterVolume = 0.5;
    engine.input.bindings[4].second.clear();
    for (auto _ : state) benchmark::DoNotOptimize(file.updatedText(text));
}
BENCHMARK(BM_SettingsEditText)->Unit(benchmark::kMicrosecond);

}  // namespace
