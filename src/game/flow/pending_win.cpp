#include "game/flow/pending_win.h"

#include <string>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/base/score.h"
#include "platform/core/current.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "platform/store/prefs.h"
#include "platform/store/transaction.h"

namespace game {
namespace {

namespace store = platform::store;

// Wins wait for the store they were won on; another store (a test's next one) never gets them.
struct Pending {
    std::string storePath;
    std::vector<Win> wins;
    bool refused = false;  // the store has refused them at least once
};

Pending& pending() {
    static Pending waiting;
    return waiting;
}

const std::string* currentStorePath() {
    const store::PrefStore* s = platform::core::Current<store::PrefStore>::get();
    return s ? &s->path() : nullptr;
}

// Accumulating keys are read, added to and written with nothing in between.
void writeWin(const Win& win) {
    store::setInt(ProgressKeys::levelFinished(win.level), 1);
    store::setInt(ProgressKeys::level(win.level + 1), 1);
    store::setInt(ProgressKeys::tkilled,
                  Score::added(store::getInt(ProgressKeys::tkilled), win.kills));
    store::setInt(ProgressKeys::bestScore,
                  Score::added(store::getInt(ProgressKeys::bestScore), Score::ofLevel(win.kills)));
    if (win.cityDone != 0) store::setInt(ProgressKeys::cityCompletedKey(win.cityDone), 1);
}

// Leaves only the wins of the current store, which a new store (none in a game's run) resets.
std::vector<Win>& winsOfCurrentStore() {
    Pending& p = pending();
    const std::string* path = currentStorePath();
    if (!path || *path != p.storePath) {
        if (!p.wins.empty())
            platform::log::error("progress: " + std::to_string(p.wins.size()) +
                                 " unsaved win(s) of " + p.storePath +
                                 " dropped: the store changed");
        p.wins.clear();
        p.refused = false;
        p.storePath = path ? *path : std::string();
    }
    return p.wins;
}

bool writeAll(const std::vector<Win>& wins, store::BusyWait wait) {
    store::Transaction all(wait);
    for (const Win& w : wins) writeWin(w);
    return all.commit();
}

}  // namespace

bool recordWin(const Win& win) {
    std::vector<Win>& wins = winsOfCurrentStore();
    wins.push_back(win);
    return savePendingWins(store::BusyWait::timeout);
}

bool savePendingWins(store::BusyWait wait) {
    std::vector<Win>& wins = winsOfCurrentStore();
    if (wins.empty()) return true;
    if (!currentStorePath() || !writeAll(wins, wait)) {
        platform::log::warning("progress: " + std::to_string(wins.size()) +
                               " win(s) not saved yet; kept to try again");
        pending().refused = true;
        return false;
    }
    if (pending().refused)
        platform::log::info("progress: " + std::to_string(wins.size()) + " delayed win(s) saved");
    pending().refused = false;
    wins.clear();
    return true;
}

bool winsPending() {
    return !winsOfCurrentStore().empty();
}

}  // namespace game
