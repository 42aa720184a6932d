// The store as a win writes it: the game's own keys, each write committed, and a whole win
// (levelFinished N, level N+1, Tkilled, BestScore and, for a city's last level, its completion)
// as the one commit the game makes of it; and the open of a store holding every key a whole
// campaign leaves, with the check that finds a damaged file.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"
#include "platform/store/transaction.h"

namespace {

using game::ProgressKeys;

const game::LevelTable& levels() {
    return game::levelTableOf(VELMOR_SOURCE_CONTENT_DIR);
}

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

// What a whole campaign leaves in the store: every win's keys and the ones written outside wins.
std::string writeCampaignStore(const testing_support::TempFolder& folder) {
    const std::string path = folder.file("prefs.db");
    auto store = platform::store::PrefStore::open(path);
    std::vector<std::string> keys = everyWinKey();
    keys.push_back(ProgressKeys::level(1));
    for (std::string_view key :
         {ProgressKeys::levelCity, ProgressKeys::levelClick, ProgressKeys::defusedBomb1,
          ProgressKeys::volume, ProgressKeys::internetOn})
        keys.emplace_back(key);
    int32_t value = 1;
    for (const std::string& key : keys) store.setInt(key, value++);
    return path;
}

// The open at start-up: recovery, the full integrity check, the write check.
void BM_StoreOpenChecked(benchmark::State& state) {
    testing_support::TempFolder folder;
    const std::string path = writeCampaignStore(folder);
    for (auto _ : state) benchmark::DoNotOptimize(platform::store::PrefStore::open(path));
}
BENCHMARK(BM_StoreOpenChecked)->Unit(benchmark::kMicrosecond);

// The check alone, the full one the open runs and the quick one it replaced.
void BM_StoreCheck(benchmark::State& state, const char* check) {
    testing_support::TempFolder folder;
    const std::string path = writeCampaignStore(folder);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    for (auto _ : state) {
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, check, -1, &row, nullptr);
        if (sqlite3_step(row) != SQLITE_ROW) state.SkipWithError("the check gave no verdict");
        sqlite3_finalize(row);
    }
    sqlite3_close(db);
}
BENCHMARK_CAPTURE(BM_StoreCheck, integrity, "PRAGMA integrity_check(1)")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StoreCheck, quick, "PRAGMA quick_check")->Unit(benchmark::kMicrosecond);

}  // namespace
