/*
 * Passes itself and its short lifetime to removeObjectAfter on start.
 */
#include "game/world/end_splat.h"

#include "game/world/timed_removal.h"

namespace game {

void endSplat::start() { removeObjectAfter(*this, lifetime); }

void endSplat::describe(platform::scene::TypeBuilder<endSplat>&) {}

}  // namespace game
