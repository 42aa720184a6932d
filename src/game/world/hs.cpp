/*
 * Lowers the fighter's health before calling DelayedDetonate, which judges by the new value: a
 * default 40 becomes -20, below the limit of 20.
 */
#include "game/world/hs.h"

#include "game/world/enemy.h"

namespace game {

void hs::headshot() {
    enemy* fighter = isisRat ? isisRat->getComponent<enemy>() : nullptr;
    if (!fighter) return;
    fighter->health -= 60;
    fighter->DelayedDetonate();
}

void hs::describe(platform::scene::TypeBuilder<hs>& t) {
    t.field("isisRat", &hs::isisRat).operation("headshot", &hs::headshot);
}

}  // namespace game
