#pragma once
// Looks derived from a city map's solid pieces: openings, floor lines, copings and contact
// skirts on blocks and walls, pavements, centre lines and worn patches on the ground. Every
// piece it adds is `detail` (drawn only: no collider, not in the navigation mesh), so a map
// plays the same with or without it. Placement is seeded by the names of the pieces it
// decorates, so a map gives the same pieces on every run.

#include <array>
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

// How far a skirt's panel stands in front of a block or wall, and a coping over a wall's sides.
inline constexpr float kSkirtOut = 0.015f;
inline constexpr float kCopingOver = 0;

// A free-standing wall or fence: its base line and size.
struct WallOutline {
    std::string name;
    platform::Vec3 from, to;  // ends of the base line, world
    float height = 0, thickness = 0;
    platform::Color color;
    std::string material;
    // Where walls meet (joinWalls), per end (from, to): how far the wall runs past the end
    // point (less than 0: short of it), and how far past that its skirt and coping run.
    std::array<float, 2> reach{0, 0};
    std::array<float, 2> skirtReach{kSkirtOut, kSkirtOut};
    std::array<float, 2> copingReach{kCopingOver, kCopingOver};
    bool carries = false;  // another wall stands on it
    bool rebar = false;    // broken off: steel rods stand out of its top
    bool dry = false;      // dry stone: drawn as a body under a row of coping stones
};

// Settles how walls meet each other and the blocks: a wall that ends in another of its height
// and base stops at that one's face (at a corner the earlier one runs on to the outer face
// instead), and a skirt or coping that ends at a wall or block stops at that one's skirt or
// coping, so no two share a face.
void joinWalls(std::vector<WallOutline>& walls, const std::vector<BlockOutline>& blocks);

// One tree of a row as the map builds it: a trunk and a round crown.
struct TreeOutline {
    std::string name;
    platform::Vec3 foot;                     // foot of the trunk, world
    float height = 0, crown = 0, trunk = 0;  // in all, the crown's width, the trunk's height
    platform::Color leaves, bark;
    std::string leafMaterial, barkMaterial;
};

struct GroundOutline {
    std::string name;
    float x = 0, z = 0, width = 0, depth = 0, top = 0;
    std::string tag;  // "grass" | "concrete"
    std::string material;
    platform::Color color;
    bool detail = true;
};

// Roofs as the map builds them: a slab on the block, and on "parapet" roofs four low walls
// along its edges. Flush with the walls: an overhang's underside is a sliver from the street.
inline constexpr float kRoofSlab = 0.2f;
inline constexpr float kRoofOverhang = 0;
inline constexpr float kParapetHeight = 0.6f;
inline constexpr float kParapetThickness = 0.2f;

// A box in a block's own axes, by its faces: x across the block (east +), y up from the foot,
// z along it (north +).
struct BlockSpan {
    float x0, x1, y0, y1, z0, z1;
    platform::Vec3 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2}; }
    platform::Vec3 size() const { return {x1 - x0, y1 - y0, z1 - z0}; }
};

// The parapets of a roof with the given overhangs (north, south, east, west): the north and
// south ones run the roof's full width, the east and west ones between them, so no two share
// a corner.
std::array<BlockSpan, 4> parapetSpans(platform::Vec3 size, const std::array<float, 4>& overhang);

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
        bool overlaps(const Area& o) const {
            return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1;
        }
        Area grown(float by) const { return {x0 - by, z0 - by, x1 + by, z1 + by}; }
    };

    void addBlock(BlockOutline b);
    void addWall(WallOutline w);
    void addGround(GroundOutline g) { ground_.push_back(std::move(g)); }
    void addTree(TreeOutline t) { trees_.push_back(std::move(t)); }
    // An end of a ramp or stairs: a roof it reaches is walked on, so carries nothing.
    void addClimb(platform::Vec3 end) { climbs_.push_back(end); }
    // Whether a ramp or stairs ends on this block's roof.
    bool roofReached(const BlockOutline& b) const;

    // Appends the derived pieces of everything added.
    void build(std::vector<MapPiece>& out) const;

    // The side a block's door faces when the map does not name one: the one with the most
    // open ground in front of it, towards the middle of the city on a tie.
    std::string streetSide(const BlockOutline& b) const;
    // Whether a neighbour stands so close to this side that it has no view.
    bool sideIsHidden(const BlockOutline& b, const std::string& side) const;
    // Whether another block stands against this side at height `y` (world), near enough that
    // trims standing out of both would meet: such trims end at the wall instead.
    bool sideAgainst(const BlockOutline& b, const std::string& side, float y) const;
    // How far a roof reaches past each side (north, south, east, west): its overhang, or
    // nothing where a neighbour stands against the side at the roof.
    std::array<float, 4> roofOverhang(const BlockOutline& b) const;

  private:
    void facade(const BlockOutline& b, std::vector<MapPiece>& out) const;
    void wallSkirt(const WallOutline& w, std::vector<MapPiece>& out) const;
    // Whether a wall stands on open ground all along, not on a terrace's edge, another wall or
    // against a house, so a skirt can go round its foot.
    bool standsFree(const WallOutline& w) const;
    void streets(std::vector<MapPiece>& out) const;
    void pavements(std::vector<MapPiece>& out) const;
    void dashes(std::vector<MapPiece>& out) const;
    const GroundOutline* groundAt(float x, float z) const;
    // Whether a block stands on a paved tile, so gets a pavement round it.
    bool paved(const BlockOutline& b) const;
    void patches(const GroundOutline& g, std::vector<MapPiece>& out) const;
    void land(std::vector<MapPiece>& out) const;
    void tree(const TreeOutline& t, std::vector<MapPiece>& out) const;
    // Free ground in front of a side, up to `reach` metres.
    float openGround(const BlockOutline& b, const std::string& side, float reach) const;

    DetailLook look_;
    std::vector<BlockOutline> blocks_;
    std::vector<Area> blockAreas_;
    std::vector<WallOutline> walls_;
    std::vector<Area> wallAreas_;
    std::vector<GroundOutline> ground_;
    std::vector<TreeOutline> trees_;
    std::vector<platform::Vec3> climbs_;
};

}  // namespace game
