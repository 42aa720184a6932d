// Key names and the city numbering that every key uses.

#include "game/base/progress_keys.h"

#include <gtest/gtest.h>

namespace {

using game::ProgressKeys;

TEST(ProgressKeys, FamiliesAppendTheLevelInDecimal) {
    EXPECT_EQ(ProgressKeys::level(7), "level7");
    // The key is built without a range check: 21 belongs to no city, yet still gets a name.
    EXPECT_EQ(ProgressKeys::level(21), "level21");
    EXPECT_EQ(ProgressKeys::levelFinished(12), "levelFinished12");
}

// One row per city; first and last are both inclusive.
struct CityCase {
    int city, first, last;
    const char* prefix;
    const char* completedKey;
};

class ProgressKeysCity : public ::testing::TestWithParam<CityCase> {};

// Checks the numbering in both directions: city to its end levels, and each level back to its
// city. City 3, for example, spans 11 to 15, and all five must map back to 3.
TEST_P(ProgressKeysCity, HoldsFiveLevels) {
    const CityCase& c = GetParam();
    EXPECT_EQ(ProgressKeys::firstLevelOfCity(c.city), c.first);
    EXPECT_EQ(ProgressKeys::lastLevelOfCity(c.city), c.last);
    for (int n = c.first; n <= c.last; ++n) EXPECT_EQ(ProgressKeys::cityOfLevel(n), c.city) << n;
    EXPECT_EQ(ProgressKeys::labelPrefix(c.city), c.prefix);
    EXPECT_EQ(ProgressKeys::cityCompletedKey(c.city), c.completedKey);
}

// Labels and keys are spelled independently, so neither can be derived from the other. The label
// includes its colon and trailing space.
INSTANTIATE_TEST_SUITE_P(EveryCity, ProgressKeysCity,
                         ::testing::Values(CityCase{1, 1, 5, "Sere Kanî: ", "levelCityKanye"},
                                           CityCase{2, 6, 10, "Şingal: ", "levelCitySingal"},
                                           CityCase{3, 11, 15, "Kobanî: ", "levelCityKobane"},
                                           CityCase{4, 16, 20, "Efrîn: ", "levelCityEfrin"}));

// The values sit just outside levels 1 to 20 and cities 1 to 4. City 0 is the answer for no city,
// and passing it on gives empty text.
TEST(ProgressKeys, NumbersOutsideTheRangesBelongToNoCity) {
    for (int n : {0, -1, 21}) EXPECT_EQ(ProgressKeys::cityOfLevel(n), 0) << n;
    for (int c : {0, 5}) {
        EXPECT_EQ(ProgressKeys::labelPrefix(c), "") << c;
        EXPECT_EQ(ProgressKeys::cityCompletedKey(c), "") << c;
    }
}

}  // namespace
