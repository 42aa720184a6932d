#pragma once
// A parked car that burnt out where it stood: the saloon's shape in soot and rust, the glass
// gone so the pillars stand open round a charred cabin, the tyres burnt off so it sits low on
// its rims.

#include <vector>

#include "game/world/city_map_data.h"
#include "game/world/city_map_reader.h"

namespace game {

// The collider's height of a burnt car: it sits on its rims, lower than a whole one.
inline constexpr float kBurntCarHeight = 1.42f;

// The drawn pieces of a burnt car (group "Cars"), nothing solid: the entry's collider is the
// car's own box, kBurntCarHeight high.
std::vector<MapPiece> burntCar(const MapCar& car);

}  // namespace game
