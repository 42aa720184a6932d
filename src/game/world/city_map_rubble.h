#pragma once
// Rubble heaps where concrete houses and walls have fallen: a stepped core of broken concrete
// that is also the heap's collider, dressed with slabs leaning on it, loose blocks and bricks,
// and rebar ends out of the slabs. A heap that is not solid is drawn only: small debris that a
// walker passes through.

#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace game {

struct MapRubble {
    std::string name;
    platform::Vec3 foot;  // centre of the base
    float yaw = 0;        // degrees
    platform::Vec3 size;  // width, height, depth of the whole heap
    platform::Color color;
    bool solid = true;
};

// The core's lower tier is this share of the heap's height; its upper tier covers this share
// of the footprint and reaches the full height.
inline constexpr float kRubbleLowerTier = 0.55f;
inline constexpr float kRubbleUpperShare = 0.62f;
// How far the dressing reaches past the core's footprint, and above its top.
inline constexpr float kRubbleSpill = 0.45f;
inline constexpr float kRubbleRise = 0.12f;

// The pieces of one heap (group "Rubble"): the two core tiers first (colliders when the heap is
// solid; the lower one is the heap's foot), then the drawn-only dressing.
std::vector<MapPiece> rubbleHeap(const MapRubble& heap);

}  // namespace game
