#pragma once
// A city map as data: the compact description in content/maps/<name>.json, and the list of
// boxes it stands for. The file is read into plain entries (city_map_reader.h), which are laid
// out here as boxes; CityMap builds scene objects from the boxes.
//
// File format (lengths in metres, angles in degrees, yaw about +y with 0 facing +z; every key
// but those marked "required" may be left out):
//   {"groundLevel": -0.35,                       // default top of ground tiles, base of the rest
//    "colors": {"brick": [0.7, 0.5, 0.4]},       // names usable wherever a colour goes
//    "palette": {"materials": {K: M}, "colors": {K: C}},   // the city's look per kind K
//    "detail": true,                             // false: no derived looks (below) at all
//    "ground": [{"at": [x, z], "size": [w, d], "surface": "grass" | "concrete",   // required
//                "top": y, "thickness": 1, "color": C, "material": M, "detail": true}],
//    "blocks": [{"at": [x, z], "size": [w, d], "height": h,                      // required
//                "base": y, "yaw": 0, "color": C, "roof": "flat" | "parapet" | "none",
//                "roofColor": C, "material": M, "roofMaterial": M, "detail": true,
//                "door": S | "none", "blind": [S, ...]}],   // S: "north" (+z), "south", "east",
//                "west"
//    "walls":  [{"from": [x, z], "to": [x, z], "height": 3, "thickness": 0.4, "base": y,
//                "color": C, "material": M, "rebar": false,     // rebar: broken off, steel
//                "dry": false}],                                // rods out of its top (drawn only)
//    "fences": the same as walls (height 1.4, thickness 0.1 by default),
//    "crates": [{"at": [x, z], "size": 1.2 | [w, h, d], "base": y, "yaw": 0, "color": C,
//                "material": M, "goods": false}],   // goods: a stall, trays of produce on top
//    "ramps":  [{"from": [x, y, z], "to": [x, y, z], "width": 3, "thickness": 0.3,  // from, to
//                "surface": "concrete", "color": C, "material": M}],               // required
//    "stairs": [{"from": [x, y, z], "to": [x, y, z], "width": 3, "steps": n,       // from, to
//                "surface": "concrete", "color": C, "material": M,                 // required
//                "rails": "none" | "open" | "both" | "left" | "right"}],  // sides walking up
//    "wallno": [{"at": [x, z], "size": [w, d], "height": 8, "base": y}],          // at, size
//    "trees":  [{"from": [x, z], "to": [x, z], "count": 1, "base": y,            // from; to
//                "height": 2.8, "crown": 2.6, "color": C, "trunkColor": C}],     // if count>1
//    "cars":   [{"at": [x, z], "yaw": 0, "base": y, "color": C, "material": M,   // at
//                "burnt": false}],
//    "poles":  [{"from": [x, z], "to": [x, z], "count": 2, "base": y,              // from, to
//                "height": 7, "color": C, "material": M}],
//    "ridges": [{"from": [x, z], "to": [x, z], "height": h, "base": y,      // from, to, height
//                "peaks": 3, "scrub": 20, "color": C, "material": M}],
//    "rubble": [{"at": [x, z], "size": [w, d], "height": 0.8, "base": y, "yaw": 0,   // at, size
//                "color": C, "solid": true}],
//    "rivers": [{"from": [x, z], "to": [x, z], "width": 12, "water": y,      // from, to, water
//                "bank": y, "slope": 2.6, "color": C, "bankColor": C, "stoneColor": C,
//                "reedColor": C, "reeds": true}]}
// A tree row puts `count` trees evenly from `from` to `to` (one tree stands at `from`): each a
// trunk and a round crown `crown` metres across, `height` metres tall in all. Trees are solid
// and static like the rest, so the renderer batches them. With derived looks the trunk and crown
// are colliders only and the tree is drawn as an olive: a short bole splitting into leaning
// stems under flattened clumps of leaves (mesh "clump").
// A car is a parked saloon 1.8 m wide, 4.2 m long (along its yaw), 1.5 m high: one solid box
// from the ground to its roof, drawn as a body, a glazed cabin and four wheels. A pole line puts
// `count` squared wooden poles with cross-arms evenly from `from` to `to`, two wires sagging
// between each pair; poles and wires are drawn only (no collider, no navigation mesh), so they
// can stand on a pavement a route runs along.
// Rails on stairs are posts on the treads with a hand rail and a middle rail along the slope,
// on the sides named ("open": those no house, wall or higher ground stands along), in the
// "rails" look; drawn only. A ridge is a mountain beyond the town (city_map_ridge.h): `peaks`
// summits between `from` and `to`, the highest `height` over `base`, with lower shoulders
// between, its gentle face towards the middle of the tiles, `scrub` clumps on it ("scrub" look);
// drawn only, and its foot must stay off every tile (an error names the ridge and the tile).
// A burnt car keeps a car's footprint, 1.42 m high, drawn charred and rusted with no glass, on
// its rims (city_map_wreck.h). A dry wall keeps its box as the collider and is drawn as a body
// under a row of uneven coping stones (city_map_drystone.h). A rubble heap, at most 12 m across
// and 4 m high, is a stepped concrete core (its collider; none with "solid": false, for small
// debris a walker passes through) under leaning slabs, rebar and loose blocks
// (city_map_rubble.h). A river is drawn only: water `water` high between banks that fall from
// `bank` at the channel's edges (`width` apart) over `slope` metres to under the water, with
// stones along the waterline and reeds (city_map_river.h); the map's own walls and volumes keep
// walkers out of it.
// Every entry may carry a "name" for its scene object. A colour C is [r, g, b(, a)] or a name
// (from "colors", or one of: grass, concrete, asphalt, wall, roof, fence, crate, ramp, leaves,
// trunk, car, pole, rock). A material M is a MeshRenderer surface: plain, plaster, stone, concrete,
// brick, earth, asphalt, metal, wood, grass.
//
// A piece's colour and material are its entry's own, else the palette's for its kind, else the
// kind's default. Kinds K and their defaults: blocks (colour "wall", plaster), roofs ("roof",
// concrete; parapets too), walls ("wall", stone), fences ("fence", wood), crates ("crate",
// wood), ramps ("ramp", concrete), stairs ("ramp", concrete), grass ("grass", grass) and
// concrete ("concrete", concrete) for ground tiles of that surface, leaves ("leaves", grass) and
// trunks ("trunk", wood) for trees, cars ("car", metal), poles ("pole", wood), ridges ("rock",
// stone). Heaps take the colour "rubble" and rivers "water", "bank", "bankStone" and "reeds"
// unless they name others.
// docs/surfaces.md tells how a city picks its look.
//
// Derived looks (city_map_detail.h), unless "detail" is false: every block gets a skirt, floor
// lines every storey (about 3 m), a cornice, caps on parapets, and on each side that has a view
// (not "blind", no neighbour within 1.5 m) framed windows over sill courses, some shuttered; its
// door goes on "door", else on the side with the most open ground; a roof may carry a water tank,
// a satellite dish and washing on a line. Walls standing free on the ground get a skirt and,
// from 2 m high and with nothing on them, a coping. Blocks on concrete ground stand on a
// pavement with a kerb; facing blocks 5 to 30 m apart get a dashed centre line between them;
// tiles get worn patches; trees are drawn as olives (above); round the tiles the land runs on
// to the horizon with low hills. These kinds take palette entries too: windows, frames,
// shutters, doors, pavements, kerbs, markings, earth, cracks, tiles, land, rails, scrub. They
// are drawn only (MapPiece::detail): no collider, no navigation mesh.
//
// Nothing of the city shares a face with another piece or cuts through it where it shows: trims
// are panels laid a little in front of the wall (1.5 cm between layers that can overlap) and
// stop at a wall a neighbour stands against; roofs are flush with their walls; walls that meet
// end at each other's face; pavements leave out the blocks. Every entry stands on something: its
// foot on the ground or on another entry's top, sunk into one, or fixed against one at the
// height of its foot; one that hangs in the air is an error naming it (checkFooting).
//
// Ground tiles, ramps and roofs carry their surface tag ("grass", "concrete"); "wallno" volumes
// are triggers tagged "wallno". Everything but the volumes is solid and walkable geometry.
// Stairs are walked as a ramp from `from` to `to` that is not drawn (the slope, with the
// surface tag); over it stand the drawn steps (by default one per 0.25 m of rise), each a block
// from below the lower end up to its tread, which nothing collides with.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace game {

// Map data that cannot be used, in one line: "<file>: <JSON pointer>: <what was expected>"
// ("maps/x.json: /blocks/3/height: expected a number above 0").
class CityMapError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One box of the city.
struct MapPiece {
    std::string group;        // the parent object's name: "Ground", "Blocks", "Walls", ...
    std::string name;         // the object's name
    platform::Vec3 position;  // centre, world
    platform::Quat rotation;
    platform::Vec3 size;  // full size along the rotated axes
    platform::Color color;
    std::string tag;                 // "" leaves the object untagged
    bool trigger = false;            // a trigger volume: not drawn, not walkable
    std::string mesh = "box";        // the built-in mesh drawn; the collider is always the box
    bool drawn = true;               // has a renderer
    bool solid = true;               // has a collider (and, unless a trigger, is walkable)
    std::string material = "plain";  // a MeshRenderer material name
    float occlusion = 0;             // ambient lost at the piece's foot (MeshRenderer::occlusion)
    bool detail = false;  // looks only: drawn, but no collider and no part of the navigation mesh
    std::string entry = "";  // the map entry it was built from, as a JSON pointer ("/crates/3")
    bool stands = false;     // the entry's foot: must rest on the ground or on another entry
    bool castsShadow = true;
};

// Where the player of a level starts, checked against the map of the level's city.
struct MapStart {
    int level = 0;
    platform::Vec3 position;
};

// A block's volume as the file gives it, in file order (blocks/N).
struct MapBlockVolume {
    platform::Vec3 foot;  // centre of the base
    float yaw = 0;        // degrees
    platform::Vec3 size;  // width, height, depth
};

class CityMapData {
  public:
    std::vector<MapPiece> pieces;
    std::vector<MapBlockVolume> blocks;

    // Throws CityMapError ("maps/x.json: /blocks/3: ...") when a start stands inside a block,
    // where the player would stand in the walls or under the ground; on its roof is fine.
    void checkStarts(const std::vector<MapStart>& starts, const std::string& file) const;

    // Throws CityMapError ("maps/x.json: /crates/3: ...") when an entry stands on nothing: its
    // foot is neither on the ground nor on, in or against another entry, so it would hang in
    // the air with its shadow below it.
    void checkFooting(const std::string& file) const;

    // Parses map text; throws CityMapError naming `file` and the JSON path; every entry's
    // footing is checked.
    static CityMapData parse(std::string_view text, const std::string& file);
    // Reads the file at `path` and parses it; throws CityMapError naming `label` (the file as
    // the content folder names it) and the JSON path, also when the file cannot be read.
    static CityMapData readFile(const std::string& path, const std::string& label);
};

}  // namespace game
