#pragma once
// The wins of this run that the store could not keep yet (its write lock held by another
// process, a full disk). They stay in memory, in order, and go to the store at the next chance:
// the next win, the next level set-up, a retry of the win's own routine. Each win's keys are
// one commit with the wins before it, so the store never holds part of one.

#include <cstdint>

#include "platform/store/transaction.h"

namespace game {

struct Win {
    int32_t level = 0;     // "levelFinished" + level, "level" + (level + 1)
    int32_t kills = 0;     // added to "Tkilled"; their score to "BestScore"
    int32_t cityDone = 0;  // the city whose completion flag the win sets; 0 for none
};

// Stores the pending wins and then `win` in one commit. False when the store refused: all of
// them stay pending (logged by the store).
bool recordWin(const Win& win);
// Stores the pending wins in one commit; true when none is left pending. BusyWait::none for a
// retry inside play, which must not stall a frame for the store's busy timeout.
bool savePendingWins(platform::store::BusyWait wait);
// Whether a win of this run is still waiting for the current store.
bool winsPending();

}  // namespace game
