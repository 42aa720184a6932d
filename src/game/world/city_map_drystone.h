#pragma once
// A wall of dry stone: laid without mortar, its top a row of uneven flat stones set on edge and
// overhanging a little as a coping. The wall's box stays its collider; what is drawn is its
// body a hand lower and the stones of its top.

#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace game {

// The drawn body stops this far under the wall's top; the coping stones make up the rest,
// each rising up to kDryStoneRise over the top or falling as far under it.
inline constexpr float kDryStoneBody = 0.11f;
inline constexpr float kDryStoneRise = 0.05f;
// How far a coping stone reaches past the wall's face.
inline constexpr float kDryStoneOver = 0.04f;

// One dry-stone wall as its builder lays it out: the base line's middle, its yaw, full size.
struct DryStoneWall {
    std::string name;
    platform::Vec3 foot;  // middle of the base line
    float yaw = 0;        // degrees, the length along its z
    float length = 0, height = 0, thickness = 0;
    platform::Color color;
    std::string material;
};

// The drawn pieces (group "Walls"), nothing solid: the body first (the entry's foot), then
// the coping stones end to end.
std::vector<MapPiece> dryStoneWall(const DryStoneWall& wall);

}  // namespace game
