/*
 * On start, hands its own removal to the shared helper in timed_removal.
 */
#include "game/world/end_existence.h"

#include "game/world/timed_removal.h"

namespace game {

void endExistence::start() { removeObjectAfter(*this, lifetime); }

void endExistence::describe(platform::scene::TypeBuilder<endExistence>&) {}

}  // namespace game
