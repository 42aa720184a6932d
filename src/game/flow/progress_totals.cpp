/*
 * Fills the two totals from the stored progress keys once, when the component starts; later
 * changes to the store don't reach the texts, and an unset text reference is skipped.
 */
#include "game/flow/progress_totals.h"

#include <string>

#include "game/base/progress_keys.h"
#include "platform/store/prefs.h"

namespace game {

void ProgressTotals::start() {
    namespace store = platform::store;
    if (score) score->text = "Score: " + std::to_string(store::getInt(ProgressKeys::bestScore));
    if (kills) kills->text = "Kills: " + std::to_string(store::getInt(ProgressKeys::tkilled));
}

void ProgressTotals::describe(platform::scene::TypeBuilder<ProgressTotals>& t) {
    t.field("score", &ProgressTotals::score).field("kills", &ProgressTotals::kills);
}

}  // namespace game
