#pragma once
// The reading half of a city map: the file's entries checked and resolved into plain data
// (names given, colours and materials settled, defaults filled in), in file order per group.
// CityMapData turns this into boxes; the format is described in city_map_data.h.

#include <string>
#include <vector>

#include "game/world/city_map_detail.h"
#include "game/world/city_map_ridge.h"
#include "game/world/city_map_river.h"
#include "game/world/city_map_rubble.h"
#include "platform/math/math.h"

namespace platform::core {
class DataNode;
}

namespace game {

struct MapGround {
    GroundOutline outline;  // also what the derived looks decorate
    float thickness = 1;
};

struct MapBlock {
    BlockOutline outline;  // also what the derived looks decorate
    std::string roofMaterial;
};

struct MapCrate {
    std::string name;
    platform::Vec3 foot;  // centre of the base
    platform::Vec3 size;
    float yaw = 0;
    platform::Color color;
    std::string material;
    bool goods = false;  // a market stall's counter: trays of produce on its top
};

// A ramp's slab, or the walked slope of stairs: its top runs from `from` to `to`.
struct MapRamp {
    std::string name;
    platform::Vec3 from, to;
    float width = 3, thickness = 0.3f;
    std::string tag;
    platform::Color color;
    std::string material;
};

struct MapStairs {
    std::string name;
    platform::Vec3 low, high;  // the lower and the upper end
    float width = 3;
    int steps = 1;
    std::string rails = "none";  // "none" | "open" | "both" | "left" | "right" (walking up)
    std::string tag;
    platform::Color color;
    std::string material;
};

struct MapWallno {
    std::string name;
    float x = 0, z = 0, width = 0, depth = 0, height = 8, base = 0;
};

struct MapTreeRow {
    std::string name;
    float fromX = 0, fromZ = 0, toX = 0, toZ = 0;
    int count = 1;
    float base = 0, height = 2.8f, crown = 2.6f;
    platform::Color leaves, bark;
    std::string leafMaterial, barkMaterial;
};

// A parked car: its body's footprint centred on `foot`, long along its yaw.
struct MapCar {
    std::string name;
    platform::Vec3 foot;
    float yaw = 0;
    platform::Color color;
    std::string material;
    bool burnt = false;  // burnt out: charred, no glass, on its rims (city_map_wreck.h)
};

// A line of power poles, `count` evenly from `from` to `to`, wires strung pole to pole.
struct MapPoleLine {
    std::string name;
    float fromX = 0, fromZ = 0, toX = 0, toZ = 0;
    int count = 2;
    float base = 0, height = 7;
    platform::Color color;
    std::string material;
};

struct CityMapPlan {
    std::vector<MapGround> ground;
    std::vector<MapBlock> blocks;
    std::vector<WallOutline> walls, fences;
    std::vector<MapCrate> crates;
    std::vector<MapRamp> ramps;
    std::vector<MapWallno> wallno;
    std::vector<MapTreeRow> trees;
    std::vector<MapStairs> stairs;
    std::vector<MapCar> cars;
    std::vector<MapPoleLine> poles;
    std::vector<MapRidge> ridges;
    std::vector<MapRubble> rubble;
    std::vector<MapRiver> rivers;
    bool detail = true;  // whether the derived looks are added
    DetailLook look;     // the derived looks' colours and materials, palette applied
};

// Trees: a crown is this share as tall as it is wide and sits this far down over the trunk.
inline constexpr float kCrownFlattening = 0.75f;
inline constexpr float kCrownOverTrunk = 0.3f;

// Reads a parsed map; fails with a DataError naming the file and the JSON path.
CityMapPlan readCityMap(const platform::core::DataNode& root);

}  // namespace game
