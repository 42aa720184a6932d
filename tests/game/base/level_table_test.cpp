// The level table: how cities and levels are numbered, and bad files refused with the place.

#include "game/base/level_table.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/content_levels.h"
#include "platform/core/data_document.h"

namespace {

using game::parseLevelTable;
using platform::core::DataError;

// next carries the level number expected to open each city from one city to the following one, so
// a gap or an overlap between cities shows at the city where it occurs.
TEST(LevelTable, TheShippedCitiesHoldEveryLevelOnceInOrder) {
    const game::LevelTable& table = testing_support::contentLevels();
    int next = 1;
    for (const game::CityRow& city : table.cities()) {
        EXPECT_EQ(city.firstLevel, next) << city.label;
        EXPECT_LE(city.firstLevel, city.lastLevel) << city.label;
        // Looks each level up both ways: its number must lead back to this city and to the row
        // that carries the same number.
        for (int n = city.firstLevel; n <= city.lastLevel; ++n) {
            EXPECT_EQ(table.cityOfLevel(n), city.city) << n;
            EXPECT_EQ(table.level(n)->level, n);
        }
        EXPECT_NE(city.city, table.cityCompletedScene());
        next = city.lastLevel + 1;
    }
    // After the last city, next is one past its last level, so this catches levels that the table
    // counts but no city holds.
    EXPECT_EQ(next, table.levelCount() + 1);
    // The numbers just outside the range are answered with city 0 and a null row. Callers that may
    // pass such a number must check for null before using the row.
    for (int n : {0, -1, table.levelCount() + 1}) {
        EXPECT_EQ(table.cityOfLevel(n), 0) << n;
        EXPECT_EQ(table.level(n), nullptr) << n;
    }
    EXPECT_EQ(table.findCity(0), nullptr) << "what \"levelCity\" reads before any choice";
}

// Two cities on scenes 3 and 7: levels run on across them, and each city counts its own.
const char* kTwoCities = R"({"cityCompletedScene": 6, "cities": [
  {"scene": 3, "label": "A: ", "completedKey": "cityA", "levels": [
    {"level": 1, "kills": 4, "start": [1, 2, 3], "yaw": 90, "levelActivation": [1, 0], "enemySection": 0},
    {"level": 2, "kills": 5, "start": [0, 0, 0], "yaw": -45, "levelActivation": [], "enemySection": 1, "bomb": true}]},
  {"scene": 7, "label": "B: ", "completedKey": "cityB", "levels": [
    {"level": 3, "kills": 6, "start": [0, 0, 0], "yaw": 0, "levelActivation": [0], "enemySection": 0}]}]})";

TEST(LevelTable, LevelsRunOnAcrossCitiesAndEachCityCountsItsOwn) {
    // The two scenes are neither consecutive nor equal to the cities' positions in the list, so a
    // lookup that mixed up scene and position would fail below.
    const game::LevelTable table = parseLevelTable(kTwoCities, "levels.json");
    EXPECT_EQ(table.levelCount(), 3);
    EXPECT_EQ(table.cityCompletedScene(), 6);
    ASSERT_EQ(table.cities().size(), 2u);
    // findCity takes the scene number, so 7 finds the second city. It gives null for a scene
    // without a city, and this dereference relies on the city being there.
    const game::CityRow& b = *table.findCity(7);
    EXPECT_EQ(b.firstLevel, 3);
    EXPECT_EQ(b.lastLevel, 3);
    // Counts from one at the city's first level: 3 - 3 + 1 = 1. Nothing holds the result to the
    // city's range, so level 1 gives 1 - 3 + 1 = -1.
    EXPECT_EQ(table.levelWithinCity(b, 3), 1);
    EXPECT_EQ(table.levelWithinCity(b, 1), -1) << "a level outside the city, counted the same way";
    EXPECT_EQ(table.cityOfLevel(2), 3);
    const game::LevelRow& first = *table.level(1);
    // The file's "kills" is what ends up in isisInLevel.
    EXPECT_EQ(first.isisInLevel, 4);
    EXPECT_FLOAT_EQ(first.position.z, 3);
    EXPECT_FLOAT_EQ(first.yaw, 90);
    // One switch for each entry in the file's order, 1 as true and 0 as false.
    EXPECT_EQ(first.activation, (std::vector<bool>{true, false}));
    // Level 1 has no "bomb" key and reads as false; level 2 sets it.
    EXPECT_FALSE(first.bomb);
    EXPECT_TRUE(table.level(2)->bomb);
    EXPECT_EQ(table.level(2)->enemySection, 1);
    // 6 is the city-completed scene, which belongs to no city even though the table knows its
    // number.
    EXPECT_EQ(table.findCity(6), nullptr);
}

// Wraps one level as the only one of a valid city, so any mistake in it is reported under
// /cities/0/levels/0.
std::string withLevel(const std::string& level) {
    return R"({"cityCompletedScene": 6, "cities": [{"scene": 1, "label": "A: ", "completedKey": "k",
      "levels": [)" +
           level + "]}]}";
}

// A level with nothing wrong in it, for the cases whose mistake lies in the city around it.
const char* kGoodLevel =
    R"({"level": 1, "kills": 4, "start": [0, 1, 0], "yaw": 0, "levelActivation": [1], "enemySection": 0})";

TEST(LevelTable, RefusesBadFilesWithThePlace) {
    struct Case {
        // Names the case in a failure, where the text itself would be too long to read.
        const char* what;
        std::string text;
        const char* message;
    };
    // Some texts break two rules and so fix the order of the checks. Without cityCompletedScene
    // the empty city list goes unmentioned, and the second city with a repeated key is refused for
    // the key although it has no levels either. A lone level numbered 2 is refused because
    // numbering must start at 1.
    const Case cases[] = {
        {"no cities", R"({"cityCompletedScene": 6, "cities": []})",
         "levels.json: /cities: expected a list of cities"},
        {"no city-completed scene", R"({"cities": []})",
         "levels.json: /cityCompletedScene: is required"},
        {"a level out of order",
         withLevel(
             R"({"level": 2, "kills": 4, "start": [0, 1, 0], "yaw": 0, "levelActivation": [], "enemySection": 0})"),
         "levels.json: /cities/0/levels/0/level: expected 1"},
        {"no kills",
         withLevel(
             R"({"level": 1, "start": [0, 1, 0], "yaw": 0, "levelActivation": [], "enemySection": 0})"),
         "levels.json: /cities/0/levels/0/kills: is required"},
        {"nothing to kill",
         withLevel(
             R"({"level": 1, "kills": 0, "start": [0, 1, 0], "yaw": 0, "levelActivation": [], "enemySection": 0})"),
         "levels.json: /cities/0/levels/0/kills: expected a whole number from 1 to 1000"},
        {"a start without height",
         withLevel(
             R"({"level": 1, "kills": 4, "start": [0, 1], "yaw": 0, "levelActivation": [], "enemySection": 0})"),
         "levels.json: /cities/0/levels/0/start: expected [x, y, z]"},
        {"a state that is no switch",
         withLevel(
             R"({"level": 1, "kills": 4, "start": [0, 1, 0], "yaw": 0, "levelActivation": [1, 2], "enemySection": 0})"),
         "levels.json: /cities/0/levels/0/levelActivation/1: expected 0 (off) or 1 (on)"},
        {"a misspelt key",
         withLevel(
             R"({"level": 1, "kills": 4, "start": [0, 1, 0], "yaw": 0, "levelActivation": [], "enemySection": 0, "bom": true})"),
         "levels.json: /cities/0/levels/0/bom: unknown key"},
        {"a city on the city-completed scene",
         R"({"cityCompletedScene": 1, "cities": [{"scene": 1, "label": "A: ", "completedKey": "k", "levels": [)" +
             std::string(kGoodLevel) + "]}]}",
         "levels.json: /cities/0/scene: expected a build index of its own"},
        {"a city on what no choice reads",
         R"({"cityCompletedScene": 6, "cities": [{"scene": 0, "label": "A: ", "completedKey": "k", "levels": [)" +
             std::string(kGoodLevel) + "]}]}",
         "levels.json: /cities/0/scene: expected a whole number from 1 to 1000"},
        {"two cities with one key",
         R"({"cityCompletedScene": 6, "cities": [{"scene": 1, "label": "A: ", "completedKey": "k", "levels": [)" +
             std::string(kGoodLevel) +
             R"(]}, {"scene": 2, "label": "B: ", "completedKey": "k", "levels": []}]})",
         "levels.json: /cities/1/completedKey: expected a key of its own"},
        {"a city without levels",
         R"({"cityCompletedScene": 6, "cities": [{"scene": 1, "label": "A: ", "completedKey": "k", "levels": []}]})",
         "levels.json: /cities/0/levels: expected a list of levels"},
    };
    for (const Case& c : cases) {
        try {
            parseLevelTable(c.text, "levels.json");
            // Reached only when nothing was thrown. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const DataError& e) {
            // Compares only the beginning: rfind from position 0 gives 0 when the error starts
            // with the message.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
