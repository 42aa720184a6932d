#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/store/pref_store.h"
#include "platform/store/temp_folder.h"

namespace {

// One committed write, as the game does when a level is finished or a coin counter changes.
void BM_StoreSetInt(benchmark::State& state) {
    platform::testing::TempFolder folder;
    auto store = platform::store::PrefStore::open(folder.file("prefs.db"));
    const std::array<std::string, 4> keys = {"levelFinished12", "coins", "bestTime3",
                                             "achievementProgress"};
    int32_t value = 0;
    for (auto _ : state) {
        store.setInt(keys[value % keys.size()], value);
        ++value;
    }
}
BENCHMARK(BM_StoreSetInt);

}  // namespace
