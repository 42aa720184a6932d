#pragma once
// A mountain ridge beyond the town: a skyline of peaks and saddles from one end to the other.
// Each peak is a rock pyramid (a box stood on a corner, sunk to its shoulders) whose gentle face
// looks at the town and whose edges make the skyline; neighbouring peaks cross in saddles. Under
// each, gentler and darker pyramids come out of its face in bands: strata, then the broad foot.
// Low scrub grows on the faces. Drawn only (MapPiece::detail): nothing walks on it or collides
// with it, and it stands off the map's tiles, so it never changes how a level plays.

#include <string>
#include <vector>

#include "game/world/city_map_detail.h"

namespace game {

struct MapRidge {
    std::string name;
    float fromX = 0, fromZ = 0, toX = 0, toZ = 0;  // the summits stand between the two
    float height = 40;                             // the summit over the base
    float base = 0;
    int peaks = 3;
    int scrub = 20;  // clumps on the town's face
    platform::Color color;
    std::string material;
    platform::Vec3 front{0, 0, 1};  // across the ground, the side it shows the town (ridgeFront)
};

// The ridge's foot on the ground, a quadrilateral round its crest line: out to where its face
// towards the town meets the base, back to where its far faces do, and past its ends as far as
// its flanks run.
struct RidgeFootprint {
    platform::Vec3 corners[4];  // y unused
    // Whether it overlaps the axis-aligned rectangle from (x0, z0) to (x1, z1).
    bool overlaps(float x0, float z0, float x1, float z1) const;
};
RidgeFootprint ridgeFootprint(const MapRidge& r);

// The side of the crest line the ridge shows to a town round `middle`.
platform::Vec3 ridgeFront(const MapRidge& r, platform::Vec3 middle);

// Appends the ridge's rock (group "Ridges"), and with `look` its scrub in the "scrub" look.
void buildRidge(const MapRidge& r, const DetailLook* look, std::vector<MapPiece>& out);

}  // namespace game
