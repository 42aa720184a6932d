#pragma once
// Where following a house advert leads: the store page of this game or of the sister game.

namespace game {

void installAdvertLinks();

}  // namespace game
