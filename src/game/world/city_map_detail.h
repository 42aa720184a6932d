#pragma once
// Looks derived from a city map's solid pieces: openings, floor lines, copings and contact
// skirts on blocks and walls, pavements, centre lines and worn patches on the ground. Every
// piece it adds is `detail` (drawn only: no collider, not in the navigation mesh), so a map
// plays the same with or without it. Placement is seeded by the names of the pieces it
// decorates, so a map gives the same pieces on every run.

#include <map>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"

namespace game {

// A block as the facade builder sees it: centre of its foot, its turn, full size.
struct BlockOutline {
    std::string name;
    platform::Vec3 foot;  // centre of the base, world
    float yaw = 0;        // degrees
    platform::Vec3 size;  // width (x), height (y), depth (z) in its own axes
    platform::Color color;
    std::string material;
    platform::Color roofColor;
    std::string roof;  // "flat" | "parapet" | "none"
    // Side the door goes on ("north" +z, "south", "east" +x, "west"), "" for the street side
    // found from the neighbours, "none" for no door.
    std::string door;
    std::vector<std::string> blind;  // sides given no openings
    bool detail = true;
};

// A free-standing wall or fence: its base line and size.
struct WallOutline {
    std::string name;
    platform::Vec3 from, to;  // ends of the base line, world
    float height = 0, thickness = 0;
    platform::Color color;
    std::string material;
};

struct GroundOutline {
    std::string name;
    float x = 0, z = 0, width = 0, depth = 0, top = 0;
    std::string tag;  // "grass" | "concrete"
    std::string material;
    platform::Color color;
    bool detail = true;
};

// Colours and materials of the derived pieces, by kind ("windows", "sills", ...), after the
// map's palette has had its say.
struct DetailLook {
    std::map<std::string, platform::Color, std::less<>> colors;
    std::map<std::string, std::string, std::less<>> materials;
    platform::Color color(std::string_view kind) const;
    platform::Color colorOr(std::string_view kind, platform::Color fallback) const;
    const std::string& material(std::string_view kind) const;
};

// The kinds of derived piece with their default colour and material.
DetailLook defaultDetailLook();

// Sides of a block in the order they are decorated.
const std::vector<std::string>& blockSides();

class CityDetail {
public:
    explicit CityDetail(DetailLook look) : look_(std::move(look)) {}

    // An axis-aligned footprint on the ground plane.
    struct Area {
        float x0, z0, x1, z1;
        bool overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
        Area grown(float by) const { return {x0 - by, z0 - by, x1 + by, z1 + by}; }
    };

    void addBlock(BlockOutline b);
    void addWall(WallOutline w);
    void addGround(GroundOutline g) { ground_.push_back(std::move(g)); }

    // Appends the derived pieces of everything added.
    void build(std::vector<MapPiece>& out) const;

    // The side a block's door faces when the map does not name one: the one with the most
    // open ground in front of it, towards the middle of the city on a tie.
    std::string streetSide(const BlockOutline& b) const;
    // Whether a neighbour stands so close to this side that it has no view.
    bool sideIsHidden(const BlockOutline& b, const std::string& side) const;

private:
    void facade(const BlockOutline& b, std::vector<MapPiece>& out) const;
    void wallSkirt(const WallOutline& w, std::vector<MapPiece>& out) const;
    void streets(std::vector<MapPiece>& out) const;
    void patches(const GroundOutline& g, std::vector<MapPiece>& out) const;
    // Free ground in front of a side, up to `reach` metres.
    float openGround(const BlockOutline& b, const std::string& side, float reach) const;

    DetailLook look_;
    std::vector<BlockOutline> blocks_;
    std::vector<Area> blockAreas_;
    std::vector<WallOutline> walls_;
    std::vector<Area> wallAreas_;
    std::vector<GroundOutline> ground_;
};

}  // namespace game
