// The store as a win writes it: the game's own keys, each write committed, and a whole win
// (levelFinished N, level N+1, Tkilled, BestScore and, for a city's last level, its completion)
// as the one commit the game makes of it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"
#include "platform/store/transaction.h"

namespace {

using game::ProgressKeys;

const game::LevelTable& levels() { return game::levelTableOf(VELMOR_SOURCE_CONTENT_DIR); }

// The keys a win of `level` writes, in the order the game writes them.
std::vector<std::string> winKeys(int level) {
    std::vector<std::string> keys = {
        ProgressKeys::levelFinished(level), ProgressKeys::level(level + 1),
        std::string(ProgressKeys::tkilled), std::string(ProgressKeys::bestScore)};
    const game::CityRow* city = levels().findCity(levels().cityOfLevel(level));
    if (city && level == city->lastLevel) keys.push_back(city->completedKey);
    return keys;
}

// Every level's win keys, one after another.
std::vector<std::string> everyWinKey() {
    std::vector<std::string> keys;
    for (int level = 1; level <= levels().levelCount(); ++level)
        for (std::string& key : winKeys(level)) keys.push_back(std::move(key));
    return keys;
}

// One committed write, as a write outside a win makes it.
void BM_StoreSetInt(benchmark::State& state) {
    testing_support::TempFolder folder;
    auto store = platform::store::PrefStore::open(folder.file("prefs.db"));
    const std::vector<std::string> keys = everyWinKey();
    int32_t value = 0;
    for (auto _ : state) {
        store.setInt(keys[size_t(value) % keys.size()], value);
        ++value;
    }
}
BENCHMARK(BM_StoreSetInt);

// A win: its reads and writes in one commit, as mission::recordWin makes it.
void BM_StoreWin(benchmark::State& state) {
    testing_support::TempFolder folder;
    auto store = platform::store::PrefStore::open(folder.file("prefs.db"));
    std::vector<std::vector<std::string>> wins;
    for (int level = 1; level <= levels().levelCount(); ++level) wins.push_back(winKeys(level));
    size_t next = 0;
    for (auto _ : state) {
        const std::vector<std::string>& keys = wins[next++ % wins.size()];
        const platform::store::Transaction win(store);
        store.setInt(keys[0], 1);
        store.setInt(keys[1], 1);
        store.setInt(keys[2], store.getInt(keys[2]) + 6);
        store.setInt(keys[3], store.getInt(keys[3]) + 450);
        if (keys.size() > 4) store.setInt(keys[4], 1);
    }
}
BENCHMARK(BM_StoreWin);

}  // namespace
