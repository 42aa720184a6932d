// The autoplay's routes file: the shipped one reads, and bad ones are refused with the place
// and what was expected.

#include <gtest/gtest.h>

#include "game/autoplay/autoplay_route.h"
#include "harness/content_levels.h"

namespace {

using game::AutoplayRouteError;
using game::parseAutoplayRoutes;

// Walks levels 1 to levelCount by number. The count is asserted before routes[level] is used, so a
// missing level stops the test under its own number instead of being looked up.
TEST(AutoplayRoutes, TheShippedFileHasARouteForEveryLevel) {
    const int levelCount = testing_support::contentLevels().levelCount();
    auto routes = game::readAutoplayRoutes(VELMOR_SOURCE_CONTENT_DIR, levelCount);
    for (int level = 1; level <= levelCount; ++level) {
        ASSERT_TRUE(routes.count(level)) << "level " << level;
        EXPECT_FALSE(routes[level].points.empty());
    }
    // boardAt counts route points from zero, so 3 is the fourth point.
    EXPECT_EQ(routes[19].boardAt, 3) << "the truck level boards at its fourth point";
}

TEST(AutoplayRoutes, ReadsOptionalFieldsWithTheirDefaults) {
    // The text covers levels 1 to 3 without a gap because the count passed is 3, and a file that
    // leaves out a level is refused.
    auto routes = parseAutoplayRoutes(
        R"({"levels": [{"level": 1, "route": [[0, 0]]}, {"level": 2, "route": [[1, 2], [3.5, -4]]},
                       {"level": 3, "route": [[0, 0]], "vestBelow": 50, "pickupWithin": 60}]})",
        "routes.json", 3);
    EXPECT_EQ(routes[2].points.size(), 2u);
    EXPECT_FLOAT_EQ(routes[2].points[1].x, 3.5f);
    EXPECT_FLOAT_EQ(routes[2].points[1].z, -4);
    // An absent boardAt reads as -1, since 0 would name the first point of the route.
    EXPECT_EQ(routes[2].boardAt, -1);
    // Level 2 leaves vestBelow out and gets 40, while level 3 gives 50 and keeps it.
    EXPECT_EQ(routes[2].vestBelow, 40);
    EXPECT_EQ(routes[3].vestBelow, 50);
    EXPECT_FLOAT_EQ(routes[3].pickupWithin, 60);
}

TEST(AutoplayRoutes, RefusesBadFilesWithThePlace) {
    struct Case {
        const char* text;
        // The start of the expected error, not all of it: some entries stop after the place and
        // leave the wording open.
        const char* message;
    };
    // Read for 20 levels, so level 21 is out of range, and boardAt 1 is one past the end of a
    // single-point route. Nearly every text also lacks most of the 20 routes, yet the error names
    // the faulty entry: entries are checked before coverage. Only the last text gets as far as the
    // coverage check, which names the first gap, level 2.
    const Case cases[] = {
        {R"({"levels": [{"level": 21, "route": [[0, 0]]}]})", "routes.json: /levels/0/level: "},
        {R"({"levels": [{"level": 1, "route": [[0, 0, 0]]}]})", "routes.json: /levels/0/route/0: expected [x, z]"},
        {R"({"levels": [{"level": 1, "route": []}]})", "routes.json: /levels/0/route: expected a list"},
        {R"({"levels": [{"level": 1, "route": [[0, 0]], "boardAt": 1}]})", "routes.json: /levels/0/boardAt: "},
        {R"({"levels": [{"level": 1, "route": [[0, 0]], "speed": 2}]})", "routes.json: /levels/0/speed: unknown key"},
        {R"({"levels": [{"level": 1, "route": [[0, 0]]}, {"level": 1, "route": [[0, 0]]}]})",
         "routes.json: /levels/1/level: expected each level once"},
        {R"({"levels": {}})", "routes.json: /levels: expected an array"},
        {R"({"levels": [)", "routes.json: "},
        // Representable, yet no place in any city.
        {R"({"levels": [{"level": 1, "route": [[0, 1e308]]}]})",
         "routes.json: /levels/0/route/0/1: expected a number from -100000 to 100000"},
        {R"({"levels": [{"level": 1, "route": [[-2147483648, 0]]}]})",
         "routes.json: /levels/0/route/0/0: expected a number from -100000 to 100000"},
        {R"({"levels": [{"level": 1, "route": [["0", 0]]}]})",
         "routes.json: /levels/0/route/0/0: expected a number from -100000 to 100000"},
        {R"({"levels": [{"level": 1, "route": [[0, 0]]}, {"level": 3, "route": [[0, 0]]}]})",
         "routes.json: /levels: expected a route for level 2 (every level has one)"},
    };
    for (const Case& c : cases) {
        try {
            parseAutoplayRoutes(c.text, "routes.json", 20);
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AutoplayRouteError& e) {
            // rfind with position 0 can match only at the very start, so 0 means the error begins
            // with the message and npos means it does not.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

}  // namespace
