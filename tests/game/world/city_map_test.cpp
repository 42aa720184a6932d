// The city map: map data and its errors, the builder's static geometry, and Sere Kanî itself.

#include "game/world/city_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/world/city_map_data.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "harness/temp_folder.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_manager.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;

// The name becomes the end of the test's name, so it must be unique in the table and hold only
// letters, digits or underscores, as GoogleTest demands.
struct BadMap {
    const char* name;
    const char* text;
    const char* message;  // the start of the error
};

// The paths are JSON Pointers: list places count from 0, and a slash inside a key is written "~1",
// so the colour "rust/red" is reported as "rust~1red". Some rows also fix which error comes first:
// the block with "heigth" lacks "height" too, yet the unknown key is what must be named. 1e400 is
// beyond a double and fails as a number, while -1e39 is a valid double and fails on the range of
// -1000 to 1000. The twin row differs in name and colour, so neither makes two blocks distinct.
const BadMap kBadMaps[] = {
    {"NotJson", "{\"blocks\": [}", "/: parse error at line 1, column 13"},
    {"NotAnObject", "[]", "/: expected an object"},
    {"UnknownGroup", R"({"towers": []})", "/towers: unknown key"},
    {"GroupNotAList", R"({"blocks": {}})", "/blocks: expected an array"},
    {"MisspeltKey", R"({"blocks": [{"at": [0, 0], "size": [1, 1], "heigth": 3}]})",
     "/blocks/0/heigth: unknown key"},
    {"MissingHeight", R"({"blocks": [{"at": [0, 0], "size": [1, 1]}]})",
     "/blocks/0/height: required"},
    {"ShortSize", R"({"ground": [{"at": [0, 0], "size": [5], "surface": "grass"}]})",
     "/ground/0/size: expected [width, depth]"},
    {"NegativeSize", R"({"blocks": [{"at": [0, 0], "size": [4, -1], "height": 2}]})",
     "/blocks/0/size: expected [width, depth], each above 0"},
    {"TextForNumber", R"({"walls": [{"from": [0, 0], "to": [0, 5], "height": "tall"}]})",
     "/walls/0/height: expected a number"},
    {"TextInAPoint", R"({"crates": [{"at": [0, "x"]}]})", "/crates/0/at/1: expected a number"},
    {"UnknownSurface", R"({"ground": [{"at": [0, 0], "size": [5, 5], "surface": "mud"}]})",
     "/ground/0/surface: expected \"grass\" or \"concrete\""},
    {"UnknownColour", R"({"crates": [{"at": [0, 0], "color": "plaid"}]})",
     "/crates/0/color: unknown colour \"plaid\""},
    {"ColourOutOfRange", R"({"colors": {"rust/red": [0.5, 2, 0]}})",
     "/colors/rust~1red/1: expected 0 to 1"},
    {"WallOfNoLength", R"({"fences": [{"from": [1, 1], "to": [1, 1]}]})",
     "/fences/0/to: expected a point apart"},
    {"SecondEntryBad",
     R"({"wallno": [{"at": [0, 0], "size": [1, 1]}, {"at": [0], "size": [1, 1]}]})",
     "/wallno/1/at: expected [x, z]"},
    {"RepeatedKey", R"({"blocks": [{"at": [0, 0], "size": [1, 1], "height": 2, "height": 3}]})",
     "/blocks/0/height: repeated key"},
    {"HugeNumber", R"({"ramps": [{"from": [0, 0, 0], "to": [5, 1e400, 0]}]})",
     "/ramps/0/to/1: number out of range"},
    // Finite, but a city no navigation mesh can be baked over.
    {"BlockOfSize1e30", R"({"blocks": [{"at": [0, 0], "size": [1e30, 4], "height": 2}]})",
     "/blocks/0/size/0: expected a number from -1000 to 1000"},
    {"FarAwayCrate", R"({"crates": [{"at": [0, -1e39]}]})",
     "/crates/0/at/1: expected a number from -1000 to 1000"},
    {"StairsWithoutRun", R"({"stairs": [{"from": [2, 0, 2], "to": [2, 3, 2]}]})",
     "/stairs/0/to: expected a point apart"},
    {"HalfAStep", R"({"stairs": [{"from": [0, 0, 0], "to": [0, 2, 6], "steps": 2.5}]})",
     "/stairs/0/steps: expected a whole number of steps from 1 to 200"},
    {"NoSteps", R"({"stairs": [{"from": [0, 0, 0], "to": [0, 2, 6], "steps": 0}]})",
     "/stairs/0/steps: expected a whole number of steps from 1 to 200"},
    {"TowerBeyondTheSky", R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 5000}]})",
     "/blocks/0/height: expected a number from -1000 to 1000"},
    {"CarWithoutAPlace", R"({"cars": [{"yaw": 90}]})", "/cars/0/at: required: [x, z]"},
    {"CarWithAWing", R"({"cars": [{"at": [0, 0], "wings": 2}]})", "/cars/0/wings: unknown key"},
    {"BurntNotAFlag", R"({"cars": [{"at": [0, 0], "burnt": "yes"}]})",
     "/cars/0/burnt: expected true or false"},
    {"RubbleWithoutAPlace", R"({"rubble": [{"size": [2, 2]}]})", "/rubble/0/at: required: [x, z]"},
    {"RubbleOverAStreet", R"({"rubble": [{"at": [0, 0], "size": [30, 2]}]})",
     "/rubble/0/size: expected [width, depth], each from 0.6 to 12 m"},
    {"RubbleAsHighAsAHouse", R"({"rubble": [{"at": [0, 0], "size": [3, 3], "height": 6}]})",
     "/rubble/0/height: expected a heap at most 4 m high"},
    {"RubbleWithAShape", R"({"rubble": [{"at": [0, 0], "size": [3, 3], "shape": "cone"}]})",
     "/rubble/0/shape: unknown key"},
    {"RiverWithoutWater", R"({"rivers": [{"from": [0, 0], "to": [0, 40]}]})",
     "/rivers/0/water: required"},
    {"RiverOverflowingItsBanks",
     R"({"rivers": [{"from": [0, 0], "to": [0, 40], "water": 0.2, "bank": 0}]})",
     "/rivers/0/bank: expected a height above \"water\""},
    {"RiverAllBank",
     R"({"rivers": [{"from": [0, 0], "to": [0, 40], "water": -1, "width": 6, "slope": 3}]})",
     "/rivers/0/slope: expected at most half of \"width\""},
    {"RiverGoingNowhere", R"({"rivers": [{"from": [0, 0], "to": [0, 1], "water": -1}]})",
     "/rivers/0/to: expected a point at least 2 m from \"from\""},
    {"DryAndBroken",
     R"({"walls": [{"from": [0, 0], "to": [0, 5], "rebar": true, "dry": true}]})",
     "/walls/0/dry: expected a wall of dry stone or of broken concrete, not both"},
    {"PoleLineOfOnePole", R"({"poles": [{"from": [0, 0], "to": [30, 0], "count": 1}]})",
     "/poles/0/count: expected a whole number from 2 to 100"},
    {"PoleLineGoingNowhere", R"({"poles": [{"from": [3, 4], "to": [3, 4.5]}]})",
     "/poles/0/to: expected a point at least 1 m from \"from\""},
    {"TreeRowWithoutAnEnd", R"({"trees": [{"from": [0, 0], "count": 3}]})",
     "/trees/0/to: required: [x, z]"},
    {"TreeRowOfNoTrees", R"({"trees": [{"from": [0, 0], "to": [4, 0], "count": 0}]})",
     "/trees/0/count: expected a whole number from 1 to 200"},
    {"TreeRowOfHalfATree", R"({"trees": [{"from": [0, 0], "to": [4, 0], "count": 2.5}]})",
     "/trees/0/count: expected a whole number from 1 to 200"},
    {"TreeShorterThanItsCrown", R"({"trees": [{"from": [0, 0], "height": 1, "crown": 3}]})",
     "/trees/0/height: expected at least the crown's height"},
    {"UnknownMaterial",
     R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3, "material": "velvet"}]})",
     "/blocks/0/material: unknown material \"velvet\" (one of plain, plaster, stone"},
    {"MaterialNotAName", R"({"walls": [{"from": [0, 0], "to": [0, 5], "material": 3}]})",
     "/walls/0/material: expected a material name"},
    {"UnknownRoofMaterial",
     R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3, "roofMaterial": "Stone"}]})",
     "/blocks/0/roofMaterial: unknown material \"Stone\""},
    {"PaletteNotAnObject", R"({"palette": []})", "/palette: expected an object"},
    {"PaletteUnknownSection", R"({"palette": {"textures": {}}})", "/palette/textures: unknown key"},
    {"PaletteUnknownKind", R"({"palette": {"materials": {"towers": "stone"}}})",
     "/palette/materials/towers: unknown kind of piece (one of"},
    {"PaletteUnknownMaterial", R"({"palette": {"materials": {"crates": "cardboard"}}})",
     "/palette/materials/crates: unknown material \"cardboard\""},
    {"PaletteUnknownColour", R"({"palette": {"colors": {"blocks": "mauve"}}})",
     "/palette/colors/blocks: unknown colour \"mauve\""},
    // One block in one place: a twin draws flickering faces and hides a slip in the file.
    {"TwinBlocks",
     R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3}, {"at": [9, 0], "size": [4, 4], "height": 3},
                                   {"name": "Again", "at": [0, 0], "size": [4, 4], "height": 3, "color": "roof"}]})",
     "/blocks/2: stands exactly where /blocks/0 (\"Block0\") stands"},
};

class CityMapBadData : public ::testing::TestWithParam<BadMap> {};

// The parser must throw CityMapError itself. Another exception type is not caught here and fails
// the case, and a normal return reaches FAIL, which ends the test at once.
TEST_P(CityMapBadData, IsAnErrorNamingTheFileAndTheJsonPath) {
    try {
        game::CityMapData::parse(GetParam().text, "maps/t.json");
        FAIL() << "accepted";
    } catch (const game::CityMapError& e) {
        // With a start position of 0, rfind can match nowhere but at the beginning, so a result of
        // 0 means "starts with". That lets a row stop part way through a long message, as the
        // unknown material row does inside its list of names.
        EXPECT_EQ(std::string(e.what()).rfind(std::string("maps/t.json: ") + GetParam().message, 0),
                  0u)
            << e.what();
    }
}

// A new row in the table becomes a test of its own without further code, named after the row, so a
// failure tells at once which input was let through.
INSTANTIATE_TEST_SUITE_P(Cases, CityMapBadData, ::testing::ValuesIn(kBadMaps),
                         [](const auto& info) { return std::string(info.param.name); });

// A level's start inside a block puts the player in the walls or under the ground; on its roof
// or beside it is fine.
TEST(CityMapStarts, AStartInsideABlockIsAnErrorNamingTheBlockAndTheLevel) {
    // The first block fills x and z from -2 to 2 and y from 0 to 3. The second, turned a quarter,
    // fills x from 19 to 21 and z from -5 to 5, and its base of -1 with a height of 6 puts it
    // between y -1 and 5. The cases below probe both boxes around these limits.
    const auto map = game::CityMapData::parse(
        R"({"blocks": [{"at": [0, 0], "size": [4, 4], "height": 3},
                       {"at": [20, 0], "size": [10, 2], "height": 6, "base": -1, "yaw": 90}]})",
        "maps/t.json");
    // The cases pin which limits belong to a block: a start at y 0, level with the first block's
    // foot, is refused, while one at y 3, level with its top, is accepted. The turned block is
    // probed at two points whose answers would swap if the yaw were ignored.
    struct Case {
        platform::Vec3 start;
        const char* error;  // "" when accepted
    };
    const Case cases[] = {
        {{1, 1.5f, -1}, "maps/t.json: /blocks/0: stands over the start of level 7 (levels.json)"},
        {{0, 0, 0}, "maps/t.json: /blocks/0: stands over the start of level 7"},
        {{0, 3, 0}, ""},     // on the roof
        {{2.5f, 1, 0}, ""},  // beside the wall
        {{20, 0, 4},
         "maps/t.json: /blocks/1: stands over the start of level 7"},  // turned: 10 m along z
        {{24, 0, 0}, ""},                                              // turned: 1 m along x
        {{20, -1.5f, 0}, ""},                                          // under its base
    };
    // The error text is made anew for each case, so a message from an earlier case cannot pass for
    // this one. It stays empty when the check accepts the start.
    for (const Case& c : cases) {
        std::string error;
        try {
            // Level 3 starts 100 m away from both blocks and comes first in the list, so a message
            // naming level 7 shows that the check goes past a good start and reports the level
            // that is really blocked.
            map.checkStarts({{3, {100, 0, 100}}, {7, c.start}}, "maps/t.json");
        } catch (const game::CityMapError& e) {
            error = e.what();
        }
        // Acceptance needs an exact comparison of its own. The prefix test in the other branch
        // would hold for any error at all when no text is expected.
        if (std::string(c.error).empty())
            EXPECT_EQ(error, "") << c.start.x << " " << c.start.y << " " << c.start.z;
        else
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

// Each entry is a body in the physics world: a map of a million crates is refused, not built.
TEST(CityMapData, EntriesOfAllListsTogetherAreCapped) {
    // Lays n crates on a grid 200 to a row and 2 m apart, starting at -200, -200. Crate 201, for
    // example, stands at x = 1 * 2 - 200 = -198 and z = 1 * 2 - 200 = -198. No two share a place
    // and the coordinates stay well within 1000, so the number of entries is the one thing that
    // can be refused here.
    auto crates = [](int n) {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += std::string(i ? "," : "") + "{\"at\": [" + std::to_string(i % 200 * 2 - 200) +
                    ", " + std::to_string(i / 200 * 2 - 200) + "]}";
        return list;
    };
    // The fence is a second kind of entry, which makes the limit count over the lists together.
    // Neither list passes 20000 alone.
    const std::string fence = R"({"from": [0, 0], "to": [1, 0]})";
    // 19999 crates and one fence make exactly 20000 entries, the largest count still accepted.
    EXPECT_NO_THROW(game::CityMapData::parse(
        R"({"crates": [)" + crates(19999) + "], \"fences\": [" + fence + "]}", "maps/t.json"));
    try {
        // One more fence makes 20001, one above the limit, so this pair of calls pins the boundary
        // from both sides.
        game::CityMapData::parse(
            R"({"crates": [)" + crates(19999) + "], \"fences\": [" + fence + "," + fence + "]}",
            "maps/t.json");
        FAIL() << "accepted";
    } catch (const game::CityMapError& e) {
        // The whole text is compared here, not its start. Index 19998 is the last of the 19999
        // crates: with both fences counted ahead of it, it is entry 20001, so the path depends on
        // the order in which the lists are counted.
        EXPECT_STREQ(e.what(), "maps/t.json: /crates/19998: more than 20000 entries in one map");
    }
}

// Which material and colour each piece ends with: its own, else the palette's for its kind,
// else the kind's default.
struct LookCase {
    const char* name;
    // A whole map in JSON, kept as small as the rule under test allows, so that nothing but the
    // stated keys can decide the look.
    const char* map;
    const char* piece;  // the piece's object name
    const char* material;
    platform::Color color;
};

// Material and colour are settled apart from each other: an asphalt street keeps the colour of
// concrete ground, and a roof with its own material keeps the default roof colour. A palette
// colour may be a name, which is then looked up in "colors": grass set to "loam" ends as 0.4, 0.3,
// 0.2. A block without a colour takes the one called "wall", so a map that redefines that name
// repaints its blocks. The "roofs" kind covers parapets as well as the roof slab.
const LookCase kLooks[] = {
    {"BlockDefaults",
     R"({"blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3}]})",
     "B",
     "plaster",
     {0.78f, 0.7f, 0.56f, 1}},
    {"RoofDefaults",
     R"({"blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3}]})",
     "BRoof",
     "concrete",
     {0.5f, 0.42f, 0.36f, 1}},
    {"GrassDefaults",
     R"({"ground": [{"name": "G", "at": [0, 0], "size": [9, 9], "surface": "grass"}]})",
     "G",
     "grass",
     {0.33f, 0.5f, 0.24f, 1}},
    {"ConcreteDefaults",
     R"({"ground": [{"name": "G", "at": [0, 0], "size": [9, 9], "surface": "concrete"}]})",
     "G",
     "concrete",
     {0.62f, 0.61f, 0.58f, 1}},
    {"WallDefaults",
     R"({"walls": [{"name": "W", "from": [0, 0], "to": [0, 9]}]})",
     "W",
     "stone",
     {0.78f, 0.7f, 0.56f, 1}},
    {"FenceDefaults",
     R"({"fences": [{"name": "F", "from": [0, 0], "to": [0, 9]}]})",
     "F",
     "wood",
     {0.42f, 0.36f, 0.28f, 1}},
    {"CrateDefaults",
     R"({"crates": [{"name": "C", "at": [0, 0]}]})",
     "C",
     "wood",
     {0.55f, 0.42f, 0.25f, 1}},
    {"RampDefaults",
     R"({"ramps": [{"name": "R", "from": [0, 1, 0], "to": [0, 0, 5]}]})",
     "R",
     "concrete",
     {0.56f, 0.55f, 0.52f, 1}},
    {"OwnMaterialWins",
     R"({"palette": {"materials": {"blocks": "brick"}},
         "blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3, "material": "stone"}]})",
     "B",
     "stone",
     {0.78f, 0.7f, 0.56f, 1}},
    {"PaletteMaterial",
     R"({"palette": {"materials": {"blocks": "brick"}},
         "blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3}]})",
     "B",
     "brick",
     {0.78f, 0.7f, 0.56f, 1}},
    {"PaletteReachesParapets",
     R"({"palette": {"materials": {"roofs": "metal"}, "colors": {"roofs": [0.1, 0.2, 0.3]}},
         "blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3, "roof": "parapet"}]})",
     "BParapetEast",
     "metal",
     {0.1f, 0.2f, 0.3f, 1}},
    {"OwnRoofMaterial",
     R"({"palette": {"materials": {"roofs": "metal"}},
         "blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3, "roofMaterial": "earth"}]})",
     "BRoof",
     "earth",
     {0.5f, 0.42f, 0.36f, 1}},
    {"PaletteColourByName",
     R"({"colors": {"loam": [0.4, 0.3, 0.2]}, "palette": {"colors": {"grass": "loam"}, "materials": {"grass": "earth"}},
         "ground": [{"name": "G", "at": [0, 0], "size": [9, 9], "surface": "grass"}]})",
     "G",
     "earth",
     {0.4f, 0.3f, 0.2f, 1}},
    {"OwnColourWinsOverPalette",
     R"({"palette": {"colors": {"crates": [0.1, 0.1, 0.1]}}, "crates": [{"name": "C", "at": [0, 0], "color": [1, 0, 0]}]})",
     "C",
     "wood",
     {1, 0, 0, 1}},
    {"RedefinedNameStillServesOldMaps",
     R"({"colors": {"wall": [0.9, 0.9, 0.9]}, "blocks": [{"name": "B", "at": [0, 0], "size": [4, 4], "height": 3}]})",
     "B",
     "plaster",
     {0.9f, 0.9f, 0.9f, 1}},
    {"AsphaltStreet",
     R"({"ground": [{"name": "G", "at": [0, 0], "size": [9, 9], "surface": "concrete", "material": "asphalt"}]})",
     "G",
     "asphalt",
     {0.62f, 0.61f, 0.58f, 1}},
};

class CityMapLook : public ::testing::TestWithParam<LookCase> {};

// Checks the resolved piece, not the parsed entry, so the look is tested after names, palette and
// defaults have all been applied. One entry can yield several pieces, such as "B" and "BRoof",
// which is why the case names the piece it means.
TEST_P(CityMapLook, ResolvesFromTheEntryThePaletteThenTheKind) {
    const LookCase& c = GetParam();
    const auto data = game::CityMapData::parse(c.map, "maps/t.json");
    // This points into the map's own list, so the parsed data must stay alive and unchanged until
    // the comparisons below are done.
    const game::MapPiece* found = nullptr;
    for (const auto& p : data.pieces)
        if (p.name == c.piece) found = &p;
    // A fatal check, since the next lines read through the pointer. A renamed piece then fails
    // with its name instead of crashing the run.
    ASSERT_NE(found, nullptr) << c.piece;
    EXPECT_EQ(found->material, c.material);
    EXPECT_EQ(found->color, c.color);
}

INSTANTIATE_TEST_SUITE_P(Cases, CityMapLook, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param.name); });

// A content folder holding one small map: grass, a block with a roof, a ramp, an edge volume.
class CityMapBuild : public ::testing::Test {
  protected:
    // Runs before each test of the fixture, so a test may overwrite these maps without disturbing
    // the next. The folders come first because opening a file for writing does not create its
    // parent folder.
    void SetUp() override {
        std::filesystem::create_directories(content.path() / "maps");
        write("build.json", R"({"scenes": [{"name": "test", "file": "scenes/none.json"}]})");
        // The numbers fit together: the ramp's upper end is at 3.2 m, the house's 3 m plus its
        // roof slab, and at z -3, the house's own face. The edge volume covers x from -20 to -18,
        // the outer strip of grass, so there is ground beneath it for a ray to find.
        write("maps/tiny.json", R"({"groundLevel": 0,
          "ground": [{"at": [0, 0], "size": [40, 40], "surface": "grass"}],
          "blocks": [{"name": "House", "at": [10, 0], "size": [6, 6], "height": 3}],
          "ramps": [{"from": [10, 3.2, -3], "to": [10, 0, -12]}],
          "wallno": [{"name": "Edge", "at": [-19, 0], "size": [2, 40]}]})");
        write("maps/broken.json", R"({"blocks": [{"at": [0, 0], "size": [1, 1], "height": 0}]})");
        // A folder that bears a map file's name: it exists on disk but cannot be read as a map,
        // which is a different error from a missing file.
        std::filesystem::create_directories(content.path() / "maps" / "folder.json");
    }
    // Replaces the whole file if it exists. The stream is a temporary, so it is flushed and closed
    // at the end of the statement, and a load right after the call reads the full text.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(content.file(name)) << text;
    }
    // A scene with one object, "City", holding the map component; the paths the tests look up
    // start from that name. The layout goes into the JSON as it is, so it must hold no quotes or
    // backslashes.
    static std::string scene(const std::string& layout) {
        return R"({"objects": [{"name": "City", "components": [{"type": "CityMap", "layout": ")" +
               layout + R"("}]}]})";
    }
    // The first static geometry straight below (x, 50, z).
    static platform::physics::RaycastHit below(float x, float z) {
        // The ray covers y from 50 down to -50, so call this after a scene has been loaded. A miss
        // is recorded as a failure but does not stop the test, since a fatal assertion cannot be
        // used in a function that returns a value; the hit then comes back without having been
        // filled in by a ray.
        platform::physics::RaycastHit hit;
        EXPECT_TRUE(platform::physics::raycast({{x, 50, z}, {0, -1, 0}}, 100, hit));
        return hit;
    }
    // A member of the fixture, so the folder outlives the harness that each test makes as a local
    // and reads from it.
    testing_support::TempFolder content;
};

// Follows one small map through all it turns into: colliders found by rays, tags, triggers,
// renderers and the navigation mesh baked over it.
TEST_F(CityMapBuild, BlocksBecomeStaticSolidAndWalkableGeometry) {
    GameHarness game(content.path().string());
    game.loadJson(scene("tiny"));
    game.step();

    const auto roof = below(10, 0);
    EXPECT_NEAR(roof.point.y, 3.2f, 1e-3f) << "block 3 m plus its roof slab";
    ASSERT_NE(roof.object, nullptr);
    EXPECT_EQ(roof.object->tag(), "concrete");
    EXPECT_EQ(roof.body, nullptr) << "static";
    const auto grass = below(-5, 5);
    EXPECT_NEAR(grass.point.y, 0, 1e-3f);
    EXPECT_EQ(grass.object->tag(), "grass");
    // The ramp runs from z -3 to -12, so -7.5 is its middle and the height there is half of 3.2.
    // The tolerance is wider than on the flat surfaces.
    EXPECT_NEAR(below(10, -7.5f).point.y, 1.6f, 0.05f) << "half way down the ramp";
    // The edge volume is a trigger: rays pass through it onto the grass.
    EXPECT_NEAR(below(-19, 0).point.y, 0, 1e-3f);
    // Built objects hang under the city by group and then by name, so this path also checks that
    // the hierarchy was made as expected.
    auto& edge = game.at("City/Wallno/Edge");
    EXPECT_EQ(edge.tag(), "wallno");
    EXPECT_TRUE(edge.getComponent<platform::physics::BoxCollider>()->isTrigger);
    // Without a renderer the volume cannot be seen; it exists for what touches it.
    EXPECT_EQ(edge.getComponent<platform::render::MeshRenderer>(), nullptr);
    const auto* house = game.at("City/Blocks/House").getComponent<platform::render::MeshRenderer>();
    EXPECT_TRUE(house->isStatic);
    EXPECT_EQ(house->material, "plaster") << "the kind's material reaches the renderer";

    auto* nav = platform::nav::NavModule::current();
    // Both checks are fatal because the lookups below mean nothing without a mesh: a failed bake
    // would otherwise show as three separate, misleading results.
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(nav->hasMesh()) << nav->lastError();
    Vec3 onMesh;
    EXPECT_TRUE(nav->nearestPoint({10, 3.2f, 0}, onMesh, {0.5f, 0.5f, 0.5f})) << "the roof";
    EXPECT_TRUE(nav->nearestPoint({-5, 0, 5}, onMesh, {0.5f, 0.5f, 0.5f})) << "the grass";
    // The point is 3 m from the nearest wall and 3.2 m below the roof's top, far beyond the search
    // box, so neither the grass outside nor the roof can answer for it. A hit would mean that
    // walkable mesh was baked inside the solid house.
    EXPECT_FALSE(nav->nearestPoint({10, 0, 0}, onMesh, {0.5f, 0.5f, 0.5f})) << "inside the house";
}

// Stairs in either direction: a slope walked and baked but not drawn, under drawn steps that
// climb evenly to the upper end.
TEST(CityMapStairs, AreAnUndrawnSlopeUnderDrawnStepsNothingCollidesWith) {
    // The same flight is written from its foot and from its head, and must give the same pieces in
    // the same order. All expectations below hold for both, so the order of the two ends in a map
    // file does not matter.
    for (const char* text :
         {R"({"stairs": [{"name": "Up", "from": [0, 0, 0], "to": [0, 2, 8], "steps": 8}]})",
          R"({"stairs": [{"name": "Up", "from": [0, 2, 8], "to": [0, 0, 0], "steps": 8}]})"}) {
        const auto map = game::CityMapData::parse(text, "maps/t.json");
        // One slope and eight steps. The count is fatal because the slope is taken from the front
        // of the list without a further look.
        ASSERT_EQ(map.pieces.size(), 9u) << text;
        const auto& slope = map.pieces[0];
        EXPECT_EQ(slope.name, "UpSlope");
        EXPECT_TRUE(slope.solid);
        EXPECT_FALSE(slope.drawn);
        EXPECT_EQ(slope.tag, "concrete");
        // The starting z lies below the foot of the stairs at 0, so the first step passes the
        // climbing check and each later one is measured against the step before it.
        float lastTop = 0, lastZ = -1;
        for (size_t k = 1; k < map.pieces.size(); ++k) {
            const auto& step = map.pieces[k];
            EXPECT_EQ(step.group, "Stairs");
            EXPECT_TRUE(step.drawn);
            EXPECT_FALSE(step.solid) << step.name;
            const float top = step.position.y + step.size.y / 2;
            // A rise of 2 m over 8 steps is 0.25 m each, so step 3 must end at 0.75 m. The index
            // matches the step number because the slope takes place 0 in the list.
            EXPECT_NEAR(top, 0.25f * float(k), 1e-4f) << step.name;
            EXPECT_NEAR(step.size.z, 1.0f, 1e-4f) << "treads share the run";
            EXPECT_GT(step.position.z, lastZ) << "steps climb from the lower end";
            lastTop = top, lastZ = step.position.z;
        }
        EXPECT_NEAR(lastTop, 2, 1e-4f) << "the top step meets the upper end";
    }
    // 1.1 m divided by 0.25 m is 4.4, which becomes 5 steps. Rounding down would give steps higher
    // than the 0.25 m wanted.
    const auto unnumbered = game::CityMapData::parse(
        R"({"stairs": [{"from": [0, 0, 0], "to": [0, 1.1, 4]}]})", "maps/t.json");
    EXPECT_EQ(unnumbered.pieces.size(), 1u + 5u) << "a step per 0.25 m of rise, rounded up";
}

// Loads the stairs as a game scene. The concrete slab's top is at 2 m and its near edge at z 10,
// just where the stairs end, so the flight joins two levels as it would in a city.
TEST_F(CityMapBuild, StairsAreWalkedOnTheirSlopeAndSeenAsSteps) {
    write("maps/stairs.json", R"({"groundLevel": 0,
      "ground": [{"at": [0, 0], "size": [40, 40], "surface": "grass"},
                 {"at": [0, 14], "size": [10, 8], "top": 2, "thickness": 2, "surface": "concrete"}],
      "stairs": [{"name": "Up", "from": [0, 0, 2], "to": [0, 2, 10], "steps": 8}]})");
    GameHarness game(content.path().string());
    game.loadJson(scene("stairs"));
    game.step();

    const auto middle = below(0, 6);
    EXPECT_NEAR(middle.point.y, 1.0f, 0.02f) << "on the slope half way up, not on a tread";
    ASSERT_NE(middle.object, nullptr);
    // The name settles what the height cannot: the fourth step's top is at 4 * 0.25 = 1.0 m too,
    // so a ray stopped by a tread could give the same height.
    EXPECT_EQ(middle.object->name(), "UpSlope");
    EXPECT_EQ(middle.object->tag(), "concrete");
    // The slope and the steps share the work: the slope has a collider and no renderer, a step the
    // reverse. A collider on the steps would stop shots and walkers at edges above the smooth
    // slope.
    auto& slope = game.at("City/Stairs/UpSlope");
    EXPECT_EQ(slope.getComponent<platform::render::MeshRenderer>(), nullptr);
    auto& step = game.at("City/Stairs/UpStep4");
    EXPECT_NE(step.getComponent<platform::render::MeshRenderer>(), nullptr);
    EXPECT_EQ(step.getComponent<platform::physics::BoxCollider>(), nullptr);

    auto* nav = platform::nav::NavModule::current();
    ASSERT_TRUE(nav && nav->hasMesh()) << (nav ? nav->lastError() : "no navigation");
    Vec3 onMesh;
    // The search reaches 0.3 m up and down from y 1, too little to find the grass at 0 or the slab
    // at 2, so a hit must lie on the slope between them.
    EXPECT_TRUE(nav->nearestPoint({0, 1.0f, 6}, onMesh, {0.5f, 0.3f, 0.5f}))
        << "the slope is baked";
}

// One harness serves all cases in turn, so a failed load must also leave the game able to attempt
// the next one. The map's own error has to arrive as the scene loader's LoadError.
TEST_F(CityMapBuild, BadOrMissingMapsAreLoadErrorsNamingTheFile) {
    GameHarness game(content.path().string());
    const struct {
        const char* layout;
        const char* message;
    } cases[] = {
        {"broken", "maps/broken.json: /blocks/0/height: expected a number above 0"},
        {"absent", "maps/absent.json: /: cannot read the map file"},
        {"folder", "maps/folder.json: /: is a folder, not a map file"},
    };
    for (const auto& c : cases) {
        try {
            game.loadJson(scene(c.layout));
            // Records the failure and goes on, so one map wrongly accepted does not hide the
            // results of the others.
            ADD_FAILURE() << c.layout << " loaded";
        } catch (const platform::scene::LoadError& e) {
            // Searches anywhere in the text, as the scene loader may put its own context in front
            // of the map's message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(CityMapBuild, AMapFileChangedSinceItWasLastReadIsReadAgain) {
    GameHarness game(content.path().string());
    game.loadJson(scene("tiny"));
    // The baseline: no annexe exists yet, so finding one after the rewrite can come from the new
    // file alone.
    EXPECT_EQ(game.scene().find("City/Blocks/Annexe"), nullptr);
    write("maps/tiny.json", R"({"groundLevel": 0,
      "ground": [{"at": [0, 0], "size": [40, 40], "surface": "grass"}],
      "blocks": [{"name": "House", "at": [10, 0], "size": [6, 6], "height": 3},
                 {"name": "Annexe", "at": [-10, 0], "size": [4, 4], "height": 2}]})");
    game.loadJson(scene("tiny"));
    EXPECT_NE(game.scene().find("City/Blocks/Annexe"), nullptr);
    // The third version is invalid because of its negative height. If a remembered map were used
    // when the new text fails to parse, the load would succeed and hide the mistake.
    write("maps/tiny.json", R"({"blocks": [{"at": [0, 0], "size": [1, 1], "height": -1}]})");
    EXPECT_THROW(game.loadJson(scene("tiny")), platform::scene::LoadError) << "not the cached map";
}

// The levels of the first city, Sere Kanî, from the level table.
std::vector<game::LevelRow> sereKaniLevels() {
    // Keeps the rows whose city number equals that of the first city listed, in table order. The
    // rows are copied, so the test parameters do not depend on the table staying alive.
    std::vector<game::LevelRow> rows;
    for (const game::LevelRow& row : testing_support::everyLevelRow())
        if (row.city == testing_support::contentLevels().cities()[0].city) rows.push_back(row);
    return rows;
}

class SereKaniLevel : public ::testing::TestWithParam<game::LevelRow> {};

// The player stands on walkable ground at the start, and the mesh reaches every fighter.
TEST_P(SereKaniLevel, StartsOnWalkableGroundWithItsFightersOnTheMesh) {
    // Unlike the tests above, this one gives the harness no folder of its own and plays a level
    // from the level table.
    const game::LevelRow& c = GetParam();
    GameHarness game;
    // City and level are stored before the scene is loaded, so that the choice is already there
    // when the level sets up the player.
    game.prefs().setInt("levelCity", c.city);
    game.prefs().setInt("levelClick", c.level);
    game.load(c.city);
    game.step();

    const Vec3 head = game.at("Player/Head").position();
    EXPECT_NEAR((head - c.position).length(), 0, 1e-3f) << "the player's head at the level's start";
    platform::physics::RaycastHit ground;
    // Starting 0.8 m under the head with the ground expected 1.85 m below it, the ray should
    // travel about 1.05 m. Its reach of 4 m leaves room to measure a start that is set too high,
    // which the height check then reports.
    const platform::Ray down{head - Vec3{0, 0.8f, 0}, {0, -1, 0}};  // from the body centre
    // The ray starts inside the player's capsule, which it therefore does not see.
    ASSERT_TRUE(platform::physics::raycast(down, 4, ground));
    EXPECT_EQ(ground.body, nullptr) << "static ground, not " << ground.object->path();
    // The level table holds the place of the head, not the feet, so this distance is what shows a
    // start that floats or is sunk into the ground. It passes from 1.75 to 1.95 m.
    EXPECT_NEAR(head.y - ground.point.y, 1.85f, 0.1f) << "head height over the ground";
    auto* nav = platform::nav::NavModule::current();
    ASSERT_TRUE(nav && nav->hasMesh());
    Vec3 onMesh;
    EXPECT_TRUE(nav->nearestPoint(ground.point, onMesh, {0.6f, 0.5f, 0.6f}));

    // The table counts enemy sections from 0 and the scene names them from 1, so section 0 is
    // "Enemies1".
    auto& section = game.at("Enemies/Enemies" + std::to_string(c.enemySection + 1));
    int fighters = 0;
    for (const auto& child : section.children()) {
        // A section may have other children, and those must neither be counted nor be held to the
        // mesh.
        if (child->name().rfind("Fighter", 0) != 0) continue;
        ++fighters;
        EXPECT_TRUE(nav->nearestPoint(child->position(), onMesh, {0.6f, 0.6f, 0.6f}))
            << child->name();
    }
    EXPECT_GE(fighters, c.isisInLevel) << "enough fighters to win the level";
}

INSTANTIATE_TEST_SUITE_P(EveryStart, SereKaniLevel, ::testing::ValuesIn(sereKaniLevels()),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace

namespace {

// A row of three trees on a terrace 1 m up: evenly spaced from end to end, each a trunk
// standing on the terrace and a crown whose top is the tree's height.
TEST(CityMapTrees, ARowStandsEvenlyWithTrunksOnTheBaseAndCrownsAtTheTop) {
    // With both ends included, three trees make two gaps, so tree k stands at x = 5k and z = 2k. A
    // base of 1 and a height of 3 put the top at 4, and the crown of 2 reaches down from there to
    // 2.
    const auto map = game::CityMapData::parse(R"({"trees": [{"name": "Grove", "from": [0, 0],
        "to": [10, 4], "count": 3, "base": 1, "height": 3, "crown": 2}]})",
                                              "maps/t.json");
    // Trunk and crown of each, solid; after them each tree's limb and leaf clumps, drawn only
    // and held within its crown's reach.
    ASSERT_EQ(std::count_if(map.pieces.begin(), map.pieces.end(),
                            [](const auto& p) { return !p.detail; }),
              6);
    // Relies on the order of the list: the six solid pieces come first, so whatever follows must
    // be marked as detail.
    for (size_t i = 6; i < map.pieces.size(); ++i) {
        const auto& look = map.pieces[i];
        EXPECT_TRUE(look.detail) << look.name;
        if (look.group != "TreeDetail") continue;
        // Reads the tree's number from the character after the five letters of "Grove". This works
        // for a single digit, so a row of more than ten trees or another name would need a
        // different way to find it.
        const int k = look.name[5] - '0';  // "Grove<k>..."
        EXPECT_LT(std::hypot(look.position.x - 5.0f * k, look.position.z - 2.0f * k), 2.0f)
            << look.name;
        EXPECT_GT(look.position.y, 1.0f) << look.name;
    }
    for (int k = 0; k < 3; ++k) {
        // Trunk and crown come in pairs, tree by tree: for tree 1 they are at places 2 and 3.
        const auto& trunk = map.pieces[2 * k];
        const auto& crown = map.pieces[2 * k + 1];
        EXPECT_EQ(trunk.name, "GroveTrunk" + std::to_string(k));
        EXPECT_EQ(trunk.mesh, "cylinder");
        EXPECT_EQ(crown.mesh, "sphere");
        EXPECT_EQ(trunk.group, "Trees");
        EXPECT_NEAR(trunk.position.x, 5.0f * k, 1e-4f);
        EXPECT_NEAR(trunk.position.z, 2.0f * k, 1e-4f);
        EXPECT_NEAR(trunk.position.y - trunk.size.y / 2, 1.0f, 1e-4f) << "on the base";
        EXPECT_NEAR(crown.position.y + crown.size.y / 2, 4.0f, 1e-4f) << "base + height";
        EXPECT_NEAR(crown.size.x, 2.0f, 1e-4f);
        // The trunk's top must be above the crown's underside, so the two overlap and no gap shows
        // between them.
        EXPECT_GT(trunk.position.y + trunk.size.y / 2, crown.position.y - crown.size.y / 2)
            << "the crown sits on its trunk";
        EXPECT_FALSE(crown.trigger);
    }
}

// An olive's leaves are held up by its wood: every clump on a stem has that stem's upper end
// inside it, and the bole starts under the ground, so nothing of a tree floats. The solid
// trunk and crown stay as colliders but are drawn only when the map has no derived looks.
TEST(CityMapTrees, OliveClumpsRestOnTheirStemsAndTheRoundCrownIsOnlyACollider) {
    // A format string with one slot after the tree list, so both maps are the same but for the
    // "detail" key. Any other percent sign in it would have to be doubled. The buffer must hold
    // the longer of the two texts, as snprintf would cut off the rest and leave broken JSON.
    const char* row = R"({"trees": [{"name": "Grove", "from": [0, 0], "to": [30, 0], "count": 6,
        "base": 1, "height": 2.8, "crown": 2.6}]%s})";
    char text[256];
    std::snprintf(text, sizeof text, row, "");
    const auto map = game::CityMapData::parse(text, "maps/t.json");
    std::snprintf(text, sizeof text, row, R"(, "detail": false)");
    const auto plain = game::CityMapData::parse(text, "maps/t.json");
    // With details switched off there are no clumps to show in the crown's place, so the simple
    // shapes have to be visible themselves.
    for (const auto& p : plain.pieces) EXPECT_TRUE(p.drawn) << p.name;
    // Returns the first piece of that name, or null. The stem loop below depends on the null to
    // know when a tree has no more stems.
    auto named = [&](const std::string& name) -> const game::MapPiece* {
        for (const auto& p : map.pieces)
            if (p.name == name) return &p;
        return nullptr;
    };
    for (int k = 0; k < 6; ++k) {
        const std::string tree = "Grove" + std::to_string(k);
        EXPECT_FALSE(named("GroveTrunk" + std::to_string(k))->drawn);
        EXPECT_FALSE(named("GroveCrown" + std::to_string(k))->drawn);
        const auto* bole = named(tree + "Bole");
        ASSERT_NE(bole, nullptr) << tree;
        // The bole's ends are taken a full size.y from its position along its own axis, while the
        // stems' are taken at half of theirs. Its lower end must be under the terrace at 1 m, or a
        // leaning tree would show a gap at its foot.
        EXPECT_LT((bole->position - bole->rotation * Vec3{0, bole->size.y, 0}).y, 1.0f) << tree;
        int stems = 0;
        // Counts stems by asking for the next number until none is found, so they must be numbered
        // from 0 without a gap. Stem n carries clump n, and a stem without its leaves ends the
        // test.
        for (; const auto* stem = named(tree + "Stem" + std::to_string(stems)); ++stems) {
            const auto* clump = named(tree + "Leaves" + std::to_string(stems));
            ASSERT_NE(clump, nullptr) << stem->name;
            EXPECT_EQ(clump->mesh, "clump");
            const Vec3 end = stem->position + stem->rotation * Vec3{0, stem->size.y / 2, 0};
            // Turning the stem's end back into the clump's own axes allows a plain comparison with
            // half the clump's size, however the clump is rotated. The test is against its box,
            // not its rounded shape.
            const Vec3 local = clump->rotation.inverse() * (end - clump->position);
            const Vec3 half = clump->size * 0.5f;
            EXPECT_LT(std::abs(local.x), half.x) << stem->name;
            EXPECT_LT(std::abs(local.y), half.y) << stem->name;
            EXPECT_LT(std::abs(local.z), half.z) << stem->name;
            // The stem's foot is in the bole.
            const Vec3 foot = stem->position - stem->rotation * Vec3{0, stem->size.y / 2, 0};
            const Vec3 boleTop = bole->position + bole->rotation * Vec3{0, bole->size.y, 0};
            // Ties the chain together: the bole is in the ground, the stems begin within 0.3 m of
            // its top, and the leaves hold the stems' ends.
            EXPECT_LT((foot - boleTop).length(), 0.3f) << stem->name;
        }
        EXPECT_GE(stems, 2) << tree << ": an olive splits";
    }
}

// A car is one solid box from the ground to its roof with every drawn part inside it, so a
// fighter neither walks under it nor sees through a part that has no collider; poles stand on
// the ground and their wires run from a cross-arm to the next pole's, without colliders.
TEST(CityMapStreetProps, CarsHoldTheirPartsAndWiresRunPoleToPole) {
    // The car is turned by 35 degrees so that its axes match none of the world's, which shows up
    // parts placed without regard to the yaw. Ground at 0.5 m does the same for heights counted
    // from 0.
    const auto map = game::CityMapData::parse(R"({"groundLevel": 0.5,
        "ground": [{"at": [0, 0], "size": [80, 80], "surface": "concrete", "top": 0.5}],
        "cars": [{"name": "Car", "at": [4, -6], "yaw": 35}],
        "poles": [{"name": "Line", "from": [-20, 10], "to": [20, 10], "count": 3, "height": 7}]})",
                                              "maps/t.json");
    const game::MapPiece* hull = nullptr;
    for (const auto& p : map.pieces)
        if (p.name == "Car") hull = &p;
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(hull->solid);
    EXPECT_NEAR(hull->position.y - hull->size.y / 2, 0.5f, 1e-4f) << "on the ground";
    int parts = 0, wires = 0;
    for (const auto& p : map.pieces) {
        // Parts share the hull's group, so the hull itself is told apart by its address, which
        // works because both come from the same list.
        if (p.group == "Cars" && &p != hull) {
            ++parts;
            EXPECT_FALSE(p.solid) << p.name;
            // Every corner of the part, in the hull's axes, lies inside the hull.
            for (int c = 0; c < 8; ++c) {
                // The three low bits of c choose the signs for x, y and z: 5 is binary 101, giving
                // +x, -y, +z. A cylinder's y is doubled here, so its half length is the whole of
                // size.y.
                const Vec3 corner{
                    (c & 1 ? 0.5f : -0.5f) * p.size.x,
                    (c & 2 ? 0.5f : -0.5f) * p.size.y * (p.mesh == "cylinder" ? 2 : 1),
                    (c & 4 ? 0.5f : -0.5f) * p.size.z};
                // Measures the corner from the hull's middle in the hull's own axes. In world axes
                // a turned car would need a larger box, and parts sticking out could pass.
                const Vec3 local =
                    hull->rotation.inverse() * (p.position + p.rotation * corner - hull->position);
                EXPECT_LE(std::abs(local.x), hull->size.x / 2 + 1e-3f) << p.name;
                EXPECT_LE(std::abs(local.y), hull->size.y / 2 + 1e-3f) << p.name;
                EXPECT_LE(std::abs(local.z), hull->size.z / 2 + 1e-3f) << p.name;
            }
        }
        if (p.group != "Poles") continue;
        EXPECT_FALSE(p.solid) << p.name;
        // Leaves just the upright poles: wires and arms carry the line's name as well but do not
        // stand on the ground, so they must not be held to its height.
        if (p.name.find("Pole") != std::string::npos && p.name.rfind("Line", 0) == 0 &&
            p.name.find("Wire") == std::string::npos && p.name.find("Arm") == std::string::npos) {
            EXPECT_NEAR(p.position.y - p.size.y / 2, 0.5f, 1e-4f) << p.name;
        }
        if (p.name.find("Wire") == std::string::npos) continue;
        ++wires;
        // Each wire hangs between the arms' height and a little below, inside the line's span.
        const Vec3 half = p.rotation * Vec3{0, 0, p.size.z / 2};
        // Both ends are checked, since a wire with a sound middle could still slope out of range.
        // The poles' tops are at 0.5 + 7 = 7.5 m, so the ends may hang up to 1 m below them, and
        // 0.05 m is allowed past the outer poles at x -20 and 20.
        for (const Vec3 end : {p.position - half, p.position + half}) {
            EXPECT_GT(end.y, 0.5f + 6.0f) << p.name;
            EXPECT_LT(end.y, 0.5f + 7.0f) << p.name;
            EXPECT_GE(end.x, -20.05f) << p.name;
            EXPECT_LE(end.x, 20.05f) << p.name;
        }
    }
    EXPECT_GE(parts, 5) << "body, cabin, roof and wheels";
    // Three poles leave two gaps with two wires in each. A wire built from several pieces would
    // count more than once, hence a minimum and not an exact number.
    EXPECT_GE(wires, 4) << "two spans of two wires";
}

// A stall's produce sits on its counter, inside its top whichever way the stall is turned; a
// plain crate carries none.
TEST(CityMapStreetProps, GoodsLieOnTheirStallsCounter) {
    const auto map = game::CityMapData::parse(R"({"crates": [
        {"name": "Stall", "at": [3, 2], "size": [1.2, 0.9, 3], "yaw": 30, "goods": true},
        {"name": "Box", "at": [9, 9], "size": [1.2, 0.9, 3]}]})",
                                              "maps/t.json");
    // The counter comes before its goods in the list, and the first entry's own piece is first of
    // all. The name check guards that order before anything is measured from it.
    const game::MapPiece& counter = map.pieces[0];
    ASSERT_EQ(counter.name, "Stall");
    int goods = 0;
    for (const auto& p : map.pieces) {
        // The second crate has the same size and lacks just the "goods" flag, so a tray on it
        // would mean the flag was ignored.
        EXPECT_NE(p.name.rfind("BoxTray", 0), 0u) << p.name;
        if (p.name.rfind("Stall", 0) != 0 || &p == &counter) continue;
        ++goods;
        EXPECT_FALSE(p.solid) << p.name;
        // Works in the counter's axes, as the stall is turned by 30 degrees. Adding half the
        // piece's size below assumes that the goods are turned along with the counter.
        const Vec3 local = counter.rotation.inverse() * (p.position - counter.position);
        EXPECT_LE(std::abs(local.x) + p.size.x / 2, counter.size.x / 2 + 1e-3f) << p.name;
        EXPECT_LE(std::abs(local.z) + p.size.z / 2, counter.size.z / 2 + 1e-3f) << p.name;
        EXPECT_GE(local.y - p.size.y / 2, counter.size.y / 2 - 1e-3f) << p.name << " on top";
    }
    EXPECT_GE(goods, 2);
}

// Rebar stands out of a broken wall's top along its whole length: each rod's foot is in the
// break and it rises above it, none beyond the wall's ends.
TEST(CityMapStreetProps, RebarStandsOutOfTheBreak) {
    // The broken wall's top is at base 2 plus height 1.5 = 3.5 m, the figure the rods are measured
    // against. The second wall has no "rebar" key and must stay without rods.
    const auto map = game::CityMapData::parse(
        R"({"walls": [{"name": "Stump", "from": [0, 0], "to": [4, 0], "height": 1.5, "base": 2,
            "rebar": true}, {"name": "Whole", "from": [0, 5], "to": [4, 5]}]})",
        "maps/t.json");
    int rods = 0;
    for (const auto& p : map.pieces) {
        EXPECT_EQ(p.name.find("WholeRebar"), std::string::npos);
        if (p.name.rfind("StumpRebar", 0) != 0) continue;
        ++rods;
        EXPECT_FALSE(p.solid) << p.name;
        // Half the rod along its own axis, so foot and tip are right for a leaning rod too. The
        // foot has to be at most 0.5 m down inside the wall and the tip more than 0.1 m clear of
        // it, or the rod would float or hardly show.
        const Vec3 half = p.rotation * Vec3{0, p.size.y / 2, 0};
        const Vec3 foot = p.position - half, tip = p.position + half;
        EXPECT_LT(foot.y, 3.5f) << p.name << " in the break";
        EXPECT_GT(foot.y, 3.0f) << p.name;
        EXPECT_GT(tip.y, 3.6f) << p.name << " stands out";
        // The wall runs along x from 0 to 4, and the feet must be strictly between its ends. The
        // tips are left free, as a bent rod may lean past an end.
        EXPECT_GT(foot.x, 0.0f) << p.name;
        EXPECT_LT(foot.x, 4.0f) << p.name;
    }
    EXPECT_GE(rods, 5);
}
}  // namespace
