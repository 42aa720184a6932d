#pragma once
// Hand rails on a flight of stairs: square posts standing on the treads and two rails along
// the slope, at hand height and half way down, on the sides a walker could step off. They are
// drawn only (MapPiece::detail): the stairs are walked on their slope as before.

#include <vector>

#include "game/world/city_map_data.h"
#include "game/world/city_map_reader.h"

namespace game {

// The sides of a flight, as seen walking up it, that carry a rail.
struct RailSides {
    bool left = false, right = false;
};

// How high the hand rail runs over the treads, and how far in from the flight's edge.
inline constexpr float kRailHeight = 0.9f;
inline constexpr float kRailInset = 0.1f;

// The sides `s.rails` names; for "open", those with no wall, block or higher ground standing
// along them among `solids` (the map's solid pieces built so far).
RailSides railSides(const MapStairs& s, const std::vector<MapPiece>& solids);

// Appends the posts and rails of `sides`, named after the stairs, in the "rails" look.
void stairRails(const MapStairs& s, RailSides sides, const DetailLook& look,
                std::vector<MapPiece>& out);

}  // namespace game
