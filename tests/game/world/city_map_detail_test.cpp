// Looks the city-map builder derives: facade openings, skirts, street markings and patches.
// They are drawn only, placed the same on every run, and never change the solid city.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"
#include "harness/game_harness.h"
#include "harness/temp_folder.h"
#include "platform/nav/nav_surface.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"

namespace {

using game::CityMapData;
using game::MapPiece;
using platform::Vec3;

// Two houses on a paved street 12 m apart, a shed built against the west house's west side
// (so that side has no view), a garden wall and a lawn.
constexpr const char* kStreet = R"({"groundLevel": 0,
  "ground": [{"name": "Road", "at": [0, 0], "size": [80, 60], "surface": "concrete", "material": "asphalt"},
             {"name": "Lawn", "at": [0, 50], "size": [80, 40], "surface": "grass"}],
  "blocks": [{"name": "West", "at": [-10, 10], "size": [12, 8], "height": 6, "color": [0.8, 0.7, 0.5]},
             {"name": "Shed", "at": [-20.5, 10], "size": [8, 8], "height": 3, "roof": "none"},
             {"name": "East", "at": [10, -4], "size": [14, 10], "height": 9, "yaw": 0, "roof": "parapet",
              "door": "east"},
             {"name": "Plain", "at": [25, 20], "size": [6, 6], "height": 3, "detail": false}],
  "walls": [{"name": "Garden", "from": [-30, 30], "to": [30, 30], "height": 2.5}]})";

// Returns the first piece with exactly this name, whatever its group, or null. The pointer points
// into the vector, so the parsed map must outlive it.
const MapPiece* find(const std::vector<MapPiece>& pieces, const std::string& name) {
    for (const auto& p : pieces)
        if (p.name == name) return &p;
    return nullptr;
}

// Collects the pieces of one group whose names begin with the prefix; rfind with position 0 can
// match only at the start of the name. A block's name used as prefix takes in every piece named
// after it, and a block name plus a side, such as "WestEast", narrows that to one face. The
// pointers borrow from the vector passed in.
std::vector<const MapPiece*> startingWith(const std::vector<MapPiece>& pieces,
                                          const std::string& prefix,
                                          const char* group = "Facades") {
    std::vector<const MapPiece*> out;
    for (const auto& p : pieces)
        if (p.group == group && p.name.rfind(prefix, 0) == 0) out.push_back(&p);
    return out;
}

// Tells windows, doors and shutters from other pieces of a facade by a word anywhere in the name,
// so the position checks below apply to openings only. A new kind of opening needs its word added
// here to be checked.
bool isOpening(const MapPiece& p) {
    for (const char* part : {"Pane", "Frame", "Door", "Shutter"})
        if (p.name.find(part) != std::string::npos) return true;
    return false;
}

// Half extents of a piece's box (or flat panel) in the axes of a block turned by `yaw`.
Vec3 localHalfExtents(const MapPiece& p, float yaw) {
    // Undoing the block's yaw after the piece's own rotation leaves the turn from the piece's axes
    // to the block's axes.
    const platform::Quat toBlock = platform::Quat::euler(0, yaw, 0).inverse() * p.rotation;
    // A quad has no thickness, so its size along z must not count towards the extents.
    const Vec3 size = p.mesh == "quad" ? Vec3{p.size.x, p.size.y, 0} : p.size;
    Vec3 half{};
    // Each axis of the piece is turned into the block's axes and adds its half length, sign
    // dropped, to the components it points along. A box of size (2, 1, 0.1) turned a quarter about
    // y thus gives half extents (0.05, 0.5, 1): its width now runs along z.
    for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 a = toBlock * axis;
        const float s = dot(axis, size) / 2;
        half += Vec3{std::abs(a.x) * s, std::abs(a.y) * s, std::abs(a.z) * s};
    }
    return half;
}

// A block as the map text states it: foot is the centre of its base on the ground, and size is
// width, height and depth. The map's "size": [12, 8] with "height": 6 becomes {12, 6, 8}.
struct BlockBox {
    const char* name;
    Vec3 foot, size;
    float yaw;
};

TEST(CityMapFacades, OpeningsStayOnTheFacePlaneInsideItsEdges) {
    const auto data = CityMapData::parse(kStreet, "maps/t.json");
    // These figures repeat kStreet by hand and must change together with it, or the face checks
    // measure from the wrong walls.
    const BlockBox blocks[] = {
        {"West", {-10, 0, 10}, {12, 6, 8}, 0},
        {"East", {10, 0, -4}, {14, 9, 10}, 0},
        {"Shed", {-20.5f, 0, 10}, {8, 3, 8}, 0},
    };
    for (const BlockBox& b : blocks) {
        const auto openings = startingWith(data.pieces, b.name);
        // Counts the pieces that really were checked, since a loop that finds no openings would
        // otherwise pass in silence.
        int checked = 0;
        for (const MapPiece* p : openings) {
            if (!isOpening(*p)) continue;
            ++checked;
            SCOPED_TRACE(p->name);
            EXPECT_TRUE(p->detail);
            // Measured from the foot and turned back by the yaw, the block's faces lie at plus and
            // minus half its size on x and z, and local.y is the height above the ground.
            const Vec3 local =
                platform::Quat::euler(0, b.yaw, 0).inverse() * (p->position - b.foot);
            const Vec3 half = localHalfExtents(*p, b.yaw);
            // On one face: a few centimetres out of the wall.
            const bool onX = std::abs(std::abs(local.x) - b.size.x / 2) < 0.2f;
            // The west house has its z faces at 4 m from the centre and its x faces at 6 m, so a
            // pane centred at z -4.03 is on a z face. A piece at a corner would be near both kinds
            // of face and one inside the house near neither; the assertion rejects both, because
            // the lines after it pick their axis from onX alone.
            const bool onZ = std::abs(std::abs(local.z) - b.size.z / 2) < 0.2f;
            ASSERT_TRUE(onX != onZ) << "on exactly one face";
            // How far the piece's outer surface stands in front of the wall. A centre at 4.03 with
            // a half thickness of 0.03 on the face at 4 gives 0.06, inside the allowed 0.01 to
            // 0.12. At 0 the surface would share the wall's plane and the two would flicker.
            const float out = onX ? std::abs(local.x) + half.x - b.size.x / 2
                                  : std::abs(local.z) + half.z - b.size.z / 2;
            EXPECT_GT(out, 0.01f);
            EXPECT_LT(out, 0.12f);
            // Within the face's width and height.
            const float along = onX ? std::abs(local.z) + half.z : std::abs(local.x) + half.x;
            // A piece on an x face runs along z, so its limit is half the depth, and the other way
            // round. Its half width is included, so the piece's edge and not just its centre has
            // to stay inside the corner.
            EXPECT_LE(along, (onX ? b.size.z : b.size.x) / 2);
            EXPECT_GE(local.y - half.y, 0);
            EXPECT_LE(local.y + half.y, b.size.y);
        }
        EXPECT_GT(checked, 0) << b.name << " has openings";
    }
}

// The west house reaches x -16 and the shed begins at x -16.5, which leaves half a metre between
// two faces of equal depth. Neither of them may have openings, while the free sides of the same
// house must have some.
TEST(CityMapFacades, SidesWithoutAViewAndBlocksWithoutDetailGetNoOpenings) {
    const auto data = CityMapData::parse(kStreet, "maps/t.json");
    const struct {
        const char* prefix;
        bool any;
    } cases[] = {
        {"WestWest", false},  // the shed stands against it
        {"ShedEast", false},  // and it against the house
        {"WestEast", true},  {"WestSouth", true},
        {"EastNorth", true}, {"Plain", false},  // "detail": false
    };
    for (const auto& c : cases) {
        const auto found = startingWith(data.pieces, c.prefix);
        EXPECT_EQ(!found.empty(), c.any) << c.prefix << ": " << found.size() << " pieces";
    }
}

// Lists a block's doors by names that end in "Door", in the order of the pieces. The length test
// comes first because size() - 4 would wrap round for a shorter name and make compare throw.
std::vector<std::string> doorsOf(const std::vector<MapPiece>& pieces, const std::string& block) {
    std::vector<std::string> out;
    for (const MapPiece* p : startingWith(pieces, block))
        if (p->name.size() > 4 && p->name.compare(p->name.size() - 4, 4, "Door") == 0)
            out.push_back(p->name);
    return out;
}

TEST(CityMapFacades, OneDoorOnTheNamedSideOrTheStreetSide) {
    // A yard closed by walls 3 m off on three sides of the house: only the south is a street.
    constexpr const char* kYard =
        R"({"blocks": [{"name": "Yard", "at": [0, 0], "size": [10, 10], "height": 3},
        {"name": "Far", "at": [60, 60], "size": [4, 4], "height": 3}],
      "walls": [{"from": [-8, 8], "to": [8, 8]}, {"from": [8, 8], "to": [8, -8]}, {"from": [-8, -8], "to": [-8, 8]}]})";
    // A door's name is the block, the side and "Door", so comparing whole lists checks the side
    // and the number of doors at once: a second door on another side fails as well.
    const struct {
        const char* map;
        const char* block;
        std::vector<std::string> doors;
    } cases[] = {
        {kStreet, "East", {"EastEastDoor"}},   // named in the map
        {kStreet, "Plain", {}},                // no detail
        {kStreet, "Shed", {"ShedSouthDoor"}},  // open on three sides: the first of the widest
        // Open ground on three sides, more than the builder looks for: the one facing the
        // middle of the city (the other blocks lie east) takes it.
        {kStreet, "West", {"WestEastDoor"}},
        {kYard, "Yard", {"YardSouthDoor"}},
    };
    for (const auto& c : cases) {
        const auto data = CityMapData::parse(c.map, "maps/t.json");
        EXPECT_EQ(doorsOf(data.pieces, c.block), c.doors) << c.block;
    }
}

TEST(CityMapFacades, FloorLinesEveryStoreyAndCapsOnParapets) {
    const auto data = CityMapData::parse(kStreet, "maps/t.json");
    // Floor lines come every 3 m below the top: the 6 m house has one at 3 and none at 6, the 9 m
    // house has them at 3 and 6. Caps belong to the parapet roof and a cornice to the house that
    // names no roof; the shed with roof "none" has neither. The y of a row marked absent is not
    // read.
    const struct {
        const char* name;
        bool present;
        float y;  // centre over the block's foot (ground level 0)
    } cases[] = {
        {"WestFloor1South", true, 3},   {"WestFloor2South", false, 0},
        {"EastFloor1South", true, 3},   {"EastFloor2South", true, 6},
        {"EastFloor3South", false, 0},  {"ShedFloor1South", false, 0},
        {"EastCapNorth", true, 9.84f},  {"WestCapNorth", false, 0},
        {"ShedCorniceSouth", false, 0}, {"WestCorniceSouth", true, 5.9f},
        {"EastCorniceSouth", false, 0},
    };
    for (const auto& c : cases) {
        const MapPiece* p = find(data.pieces, c.name);
        EXPECT_EQ(p != nullptr, c.present) << c.name;
        // A missing piece has already been reported by the non-fatal check above, so the null
        // pointer is skipped here and the remaining rows still run.
        if (p && c.present) {
            EXPECT_NEAR(p->position.y, c.y, 0.01f) << c.name;
        }
    }
}

TEST(CityMapFacades, SkirtsDarkenTheFootOfBlocksAndWalls) {
    const auto data = CityMapData::parse(kStreet, "maps/t.json");
    for (const char* name : {"WestSkirtSouth", "ShedSkirtSouth", "EastSkirtSouth", "GardenSkirt"}) {
        const MapPiece* p = find(data.pieces, name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_GT(p->occlusion, 0.5f) << name;
        // On the ground, or on the pavement round a house on the road.
        EXPECT_NEAR(p->position.y - p->size.y / 2, 0, 0.09f) << name << " stands on the ground";
        EXPECT_LT(p->size.y, 1) << name << " is short, so its shade fades out near the ground";
    }
    // Round the block: a strip on each side, those on the long sides across the corners.
    const MapPiece* west = find(data.pieces, "West");
    for (const char* side : {"North", "South", "East", "West"})
        EXPECT_NE(find(data.pieces, std::string("WestSkirt") + side), nullptr) << side;
    // The house is 12 m wide, so a south strip longer than that reaches past both corners and
    // leaves no bright gap where it meets the side strips.
    EXPECT_GT(localHalfExtents(*find(data.pieces, "WestSkirtSouth"), 0).x * 2, west->size.x)
        << "wraps the corners";
}

TEST(CityMapStreets, KerbsAndPavementsRoundBlocksOnPavedGround) {
    const auto data = CityMapData::parse(kStreet, "maps/t.json");
    for (const char* name : {"WestKerb", "WestPavement", "EastKerb", "EastPavement"}) {
        const MapPiece* p = find(data.pieces, name);
        ASSERT_NE(p, nullptr) << name;
        // Position is the centre of the piece, so half the height is added to get the surface one
        // would step on.
        const float top = p->position.y + p->size.y / 2;
        EXPECT_GT(top, 0.03f) << name;
        EXPECT_LT(top, 0.15f) << name << ": a step the player walks over unseen";
    }
    EXPECT_GT(find(data.pieces, "WestKerb")->position.y + find(data.pieces, "WestKerb")->size.y / 2,
              find(data.pieces, "WestPavement")->position.y +
                  find(data.pieces, "WestPavement")->size.y / 2)
        << "the kerb stone rims the pavement";
    // The plain block stands on the same paved road, at x 25 and z 20, so only its "detail": false
    // can keep the kerb away.
    EXPECT_EQ(find(data.pieces, "PlainKerb"), nullptr) << "no detail asked for";
}

// Block A faces the street at z -5 and B at z 5, which puts the midline at z 0. A spans x -10 to
// 10 and B spans -8 to 12, so dashes may lie only on the shared stretch from -8 to 10.
TEST(CityMapStreets, FacingBlocksAcrossAStreetGetDashesOnTheMidline) {
    const auto data = CityMapData::parse(R"({"groundLevel": 0,
      "ground": [{"name": "Road", "at": [0, 0], "size": [60, 60], "surface": "concrete"}],
      "blocks": [{"name": "A", "at": [0, -8], "size": [20, 6], "height": 3},
                 {"name": "B", "at": [2, 8], "size": [20, 6], "height": 3}]})",
                                         "maps/t.json");
    const auto dashes = startingWith(data.pieces, "Dash", "Streets");
    ASSERT_GE(dashes.size(), 3u) << "x from -8 to 10 is shared";
    for (const MapPiece* d : dashes) {
        // The blocks are not turned, so a yaw of 0 gives extents along the world's x and z.
        const Vec3 half = localHalfExtents(*d, 0);
        EXPECT_NEAR(d->position.z, 0, 1e-4f) << d->name << ": midway between z -5 and 5";
        EXPECT_GE(d->position.x - half.x, -8.0f);
        EXPECT_LE(d->position.x + half.x, 10.0f);
        EXPECT_GT(half.x, half.z) << "runs along the street";
        EXPECT_EQ(d->material, "plain");
        EXPECT_GT(d->position.y + half.y, 0) << "on the road";
        EXPECT_LT(d->position.y + half.y, 0.06f);
    }
    // The same pair moved out to z -30 and 30 has its facing sides at -27 and 27. The ground is
    // widened to 90 m so that both blocks still stand on pavement, and only the distance differs.
    const auto far = CityMapData::parse(R"({"groundLevel": 0,
      "ground": [{"name": "Road", "at": [0, 0], "size": [90, 90], "surface": "concrete"}],
      "blocks": [{"name": "A", "at": [0, -30], "size": [20, 6], "height": 3},
                 {"name": "B", "at": [0, 30], "size": [20, 6], "height": 3}]})",
                                        "maps/t.json");
    EXPECT_TRUE(startingWith(far.pieces, "Dash", "Streets").empty()) << "54 m apart is a square";
}

TEST(CityMapGround, PatchesLieOnTheirTileAwayFromBlocks) {
    const auto data = CityMapData::parse(kStreet, "maps/t.json");
    // Each row repeats a tile's centre and size from kStreet, with the materials its patches may
    // have. The lawn at z 50 with a depth of 40 reaches from z 30 to 70.
    const struct {
        const char* tile;
        float x, z, w, d;
        std::vector<std::string> materials;
    } tiles[] = {
        {"Road", 0, 0, 80, 60, {"asphalt", "concrete"}},
        {"Lawn", 0, 50, 80, 40, {"earth"}},
    };
    for (const auto& t : tiles) {
        const auto patches = startingWith(data.pieces, t.tile + std::string("Patch"), "Patches");
        EXPECT_GE(patches.size(), 3u) << t.tile;
        for (const MapPiece* p : patches) {
            SCOPED_TRACE(p->name);
            // Only the centre of a patch is held to the tile; its edge may reach over the border
            // without failing here.
            EXPECT_LE(std::abs(p->position.x - t.x), t.w / 2);
            EXPECT_LE(std::abs(p->position.z - t.z), t.d / 2);
            EXPECT_NE(std::find(t.materials.begin(), t.materials.end(), p->material),
                      t.materials.end())
                << p->material;
            EXPECT_LT(p->position.y + localHalfExtents(*p, 0).y, 0.05f) << "flat on the tile";
            // The west house is 12 by 8 m round (-10, 10), so a centre is under it when it is less
            // than 6 m away in x and less than 4 m in z.
            EXPECT_FALSE(std::abs(p->position.x + 10) < 6 && std::abs(p->position.z - 10) < 4)
                << "not under the west house";
        }
    }
}

// Compares two pieces field by field. The tests for repeatable output and for an unchanged solid
// city both rest on it, so a field added to MapPiece goes unnoticed by them until it is added here
// too.
bool samePiece(const MapPiece& a, const MapPiece& b) {
    return a.group == b.group && a.name == b.name && a.position == b.position &&
           a.rotation == b.rotation && a.size == b.size && a.color == b.color && a.tag == b.tag &&
           a.trigger == b.trigger && a.material == b.material && a.occlusion == b.occlusion &&
           a.detail == b.detail && a.mesh == b.mesh && a.drawn == b.drawn && a.solid == b.solid;
}

TEST(CityMapDetail, TheSameMapGivesTheSamePiecesEveryTime) {
    const auto first = CityMapData::parse(kStreet, "maps/t.json");
    const auto second = CityMapData::parse(kStreet, "maps/t.json");
    // The loop indexes both lists with one counter, so unequal lengths must end the test first.
    // Comparing by index also means that the order of the pieces has to repeat, not only their
    // content.
    ASSERT_EQ(first.pieces.size(), second.pieces.size());
    for (size_t i = 0; i < first.pieces.size(); ++i)
        EXPECT_TRUE(samePiece(first.pieces[i], second.pieces[i])) << first.pieces[i].name;
    // Names have to be unique within their group, which is why the group is part of the key. The
    // list is sorted first because adjacent_find sees only neighbours.
    std::vector<std::string> names;
    for (const auto& p : first.pieces) names.push_back(p.group + "/" + p.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "names are unique";
}

// The largest block a map may hold is dressed in its lowest storeys and first bays only.
TEST(CityMapDetail, AHugeBlockGetsABoundedNumberOfPieces) {
    // At 3 m a storey this block would have 330 of them on each side, so dressing all of it would
    // give a huge number of pieces.
    const auto data = CityMapData::parse(
        R"({"blocks": [{"name": "Cliff", "at": [0, 0], "size": [990, 990], "height": 990}]})",
        "maps/t.json");
    // Storeys by bays by sides, each window a frame, a pane and perhaps shutters.
    EXPECT_LT(data.pieces.size(), 20u * 30 * 4 * 3 + 200);
    // The cut must fall on the upper and far windows: the very first one on the south side is
    // still there.
    EXPECT_NE(find(data.pieces, "CliffSouth0_0Pane"), nullptr);
}

// Copies the pieces not marked as detail and keeps their order, which the comparison by index
// below depends on.
std::vector<MapPiece> solid(const std::vector<MapPiece>& pieces) {
    std::vector<MapPiece> out;
    for (const auto& p : pieces)
        if (!p.detail) out.push_back(p);
    return out;
}

// Detail switched off by the map gives exactly the solid pieces that detail left alone: the
// city plays the same with and without its looks.
TEST(CityMapDetail, LeavesTheSolidCityAsItWas) {
    std::ifstream in(std::string(VELMOR_SOURCE_CONTENT_DIR) + "/maps/sere_kani.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.front(), '{');
    const auto dressed = CityMapData::parse(text, "maps/sere_kani.json");
    // Cuts the opening brace and puts it back with the flag behind it, so {"a": 1} becomes
    // {"detail": false,"a": 1}. This is why the text has to start with a brace, and the map needs
    // at least one key of its own after the inserted comma.
    const auto bare =
        CityMapData::parse("{\"detail\": false," + text.substr(1), "maps/sere_kani.json");
    const auto kept = solid(dressed.pieces);
    ASSERT_EQ(kept.size(), bare.pieces.size());
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(samePiece(kept[i], bare.pieces[i])) << kept[i].name;
    // Without this, a map that received no detail at all would satisfy the comparison above.
    EXPECT_GT(dressed.pieces.size(), bare.pieces.size());
    for (const auto& p : bare.pieces) EXPECT_FALSE(p.detail);
}

// The palette gives a colour either as numbers or by a name from "colors", and a material for some
// kinds only. Both forms are followed to the pieces derived from them, together with a kind whose
// material is left out.
TEST(CityMapDetail, PaletteKindsReachTheDerivedPieces) {
    const auto data = CityMapData::parse(R"({"groundLevel": 0,
      "colors": {"teal": [0.1, 0.5, 0.5]},
      "palette": {"colors": {"windows": [0.2, 0.3, 0.4], "shutters": "teal", "markings": [1, 1, 0]},
                  "materials": {"windows": "plain", "doors": "metal", "kerbs": "concrete"}},
      "ground": [{"name": "Road", "at": [0, 0], "size": [60, 60], "surface": "concrete"}],
      "blocks": [{"name": "A", "at": [0, -8], "size": [20, 6], "height": 6},
                 {"name": "B", "at": [0, 8], "size": [20, 6], "height": 6}]})",
                                         "maps/t.json");
    int panes = 0, doors = 0;
    for (const auto& p : data.pieces) {
        if (p.name.find("Pane") != std::string::npos) {
            ++panes;
            // The palette states three numbers; the fourth, alpha, is expected to be 1.
            EXPECT_EQ(p.color, (platform::Color{0.2f, 0.3f, 0.4f, 1}));
            EXPECT_EQ(p.material, "plain");
        }
        if (p.name.size() > 4 && p.name.compare(p.name.size() - 4, 4, "Door") == 0) {
            ++doors;
            EXPECT_EQ(p.material, "metal");
        }
        if (p.name.find("Shutter") != std::string::npos) {
            EXPECT_EQ(p.material, "wood") << "the kind's own";
            // Teal has equal green and blue, 0.5 each. Making it lighter or darker by one factor
            // keeps their ratio at 1, so the test accepts any such shade without fixing the
            // factor.
            EXPECT_NEAR(p.color.g / p.color.b, 1, 1e-3f) << "a shade of teal";
        }
    }
    EXPECT_GT(panes, 0);
    // One door for each of the two blocks.
    EXPECT_EQ(doors, 2);
    EXPECT_EQ(find(data.pieces, "AKerb")->material, "concrete");
    for (const MapPiece* d : startingWith(data.pieces, "Dash", "Streets"))
        EXPECT_EQ(d->color, (platform::Color{1, 1, 0, 1}));
}

// A map text that must be refused, with the start of the expected error after the file name. The
// name becomes part of the test's name, so it may hold only letters and digits and must not
// repeat.
struct BadDetail {
    const char* name;
    const char* text;
    const char* message;
};

// Indexes in the paths count from 0. A door may be "none", but a list of blind sides may not
// contain it, so the two messages offer different words.
const BadDetail kBadDetail[] = {
    {"DoorOnNoSide", R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3, "door": "up"}]})",
     "/blocks/0/door: expected \"north\", \"south\", \"east\", \"west\" or \"none\""},
    {"BlindNotAList",
     R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3, "blind": "east"}]})",
     "/blocks/0/blind: expected a list of sides"},
    {"BlindNone", R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3, "blind": ["none"]}]})",
     "/blocks/0/blind/0: expected \"north\", \"south\", \"east\" or \"west\""},
    {"DetailNotAFlag", R"({"detail": "yes"})", "/detail: expected true or false"},
    {"TileDetailNotAFlag",
     R"({"ground": [{"at": [0, 0], "size": [5, 5], "surface": "grass", "detail": 1}]})",
     "/ground/0/detail: expected true or false"},
    {"PaletteKindOfDetailUnknownMaterial", R"({"palette": {"materials": {"shutters": "velvet"}}})",
     "/palette/materials/shutters: unknown material \"velvet\""},
};

class CityMapBadDetail : public ::testing::TestWithParam<BadDetail> {};

// The message must begin with the file name and the path, and may go on after that, since rfind at
// position 0 checks only the start. FAIL is reached when parse returns normally; an exception of
// another type is not caught and fails the test too.
TEST_P(CityMapBadDetail, IsAnErrorNamingTheFileAndTheJsonPath) {
    try {
        CityMapData::parse(GetParam().text, "maps/t.json");
        FAIL() << "accepted";
    } catch (const game::CityMapError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string("maps/t.json: ") + GetParam().message, 0),
                  0u)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CityMapBadDetail, ::testing::ValuesIn(kBadDetail),
                         [](const auto& info) { return std::string(info.param.name); });

// Built into a scene: the looks are drawn, static, and nothing else.
TEST(CityMapDetailScene, IsDrawnOnlyWithNoColliderAndNoPartInTheNavigationMesh) {
    // Declared before the harness, the folder is destroyed after it, so the content stays on disk
    // as long as the game runs.
    testing_support::TempFolder content;
    std::filesystem::create_directories(content.path() / "maps");
    // The scene file named here is not written, because the test hands its objects to loadJson
    // directly. Each temporary stream closes at the end of its statement, so the text is on disk
    // before the harness starts.
    std::ofstream(content.file("build.json"))
        << R"({"scenes": [{"name": "test", "file": "scenes/none.json"}]})";
    std::ofstream(content.file("maps/street.json")) << kStreet;
    testing_support::GameHarness game(content.path().string());
    // The layout "street" refers to maps/street.json written above.
    game.loadJson(
        R"({"objects": [{"name": "City", "components": [{"type": "CityMap", "layout": "street"}]}]})");
    game.step();

    auto& looks = game.at("CityDetail");
    size_t drawn = 0;
    // Walks the whole tree with a stack of its own; the order of the visits does not matter to the
    // checks.
    std::vector<platform::scene::Object*> stack{&looks};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->children()) stack.push_back(c.get());
        // The children are pushed before this skip, so the pieces below the root and its groups
        // are still visited.
        if (o == &looks || o->parent() == &looks) continue;  // the root and its groups
        SCOPED_TRACE(o->path());
        const auto* r = o->getComponent<platform::render::MeshRenderer>();
        // Fatal, because the next lines read through the pointer.
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->isStatic);
        EXPECT_EQ(r->validate(), "");
        EXPECT_EQ(o->getComponent<platform::physics::BoxCollider>(), nullptr);
        EXPECT_EQ(o->getComponent<platform::nav::NavSurface>(), nullptr);
        ++drawn;
    }
    EXPECT_GT(drawn, 50u);
    // The house itself, outside the detail tree, keeps its collider: only the looks go without.
    EXPECT_NE(game.at("City/Blocks/West").getComponent<platform::physics::BoxCollider>(), nullptr);

    // A ray down onto a kerb, a pavement or a dash meets the road itself.
    const auto& kerb = game.at("CityDetail/Streets/WestKerb");
    platform::physics::RaycastHit hit;
    // The house at z 10 has its south face at z 6, so aiming 5 m south of the kerb's centre misses
    // the roof and comes down in front of the wall. From a height of 20 m, a length of 40 m is
    // enough to reach the ground.
    ASSERT_TRUE(platform::physics::raycast(
        {{kerb.position().x, 20, kerb.position().z - 5}, {0, -1, 0}}, 40, hit));
    // A collider on the kerb or the pavement would stop the ray a few centimetres higher, as their
    // tops lie above 0.03.
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_EQ(hit.object->name(), "Road");
}

}  // namespace
