#pragma once
// A river between sloped banks: the water a little below the land, earth banks falling to it
// from each edge of the channel, stones along the waterline and tufts of reeds at the edge.
// Drawn only: what keeps a walker out of the water is the map's own walls and volumes.

#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace game {

struct MapRiver {
    std::string name;
    float fromX = 0, fromZ = 0, toX = 0, toZ = 0;  // the channel's middle line
    float width = 12;    // between the channel's edges, where the banks start
    float water = 0;     // the water's top
    float bank = 0;      // the banks' top at the channel's edges
    float slope = 2.6f;  // how far each bank runs in from its edge
    platform::Color waterColor, earth, stone, reeds;
    bool tufts = true;
};

// How far below the water each bank's slope goes before it ends, and past the channel's edge
// it reaches into what stands there.
inline constexpr float kBankUnderWater = 0.18f;
inline constexpr float kBankIntoEdge = 0.1f;
inline constexpr float kBankThickness = 0.5f;

// The pieces (group "River"), none solid: the water, the two bank slopes (the entry's feet),
// then stones and reeds.
std::vector<MapPiece> riverPieces(const MapRiver& river);

}  // namespace game
