// Key names: the families that carry a level number, and the cities' completion keys.

#include "game/base/progress_keys.h"

#include <gtest/gtest.h>

#include "harness/content_levels.h"
#include "harness/game_harness.h"

namespace {

using game::ProgressKeys;

TEST(ProgressKeys, FamiliesAppendTheLevelInDecimal) {
    EXPECT_EQ(ProgressKeys::level(7), "level7");
    // The key is built without a range check: 21 belongs to no city, yet still gets a name.
    EXPECT_EQ(ProgressKeys::level(21), "level21");
    EXPECT_EQ(ProgressKeys::levelFinished(12), "levelFinished12");
}

TEST(ProgressKeys, EachCityKeepsTheCompletionKeyOfItsRow) {
    testing_support::GameHarness game;
    const game::LevelTable& table = testing_support::contentLevels();
    for (const game::CityRow& city : table.cities())
        EXPECT_EQ(ProgressKeys::cityCompletedKey(city.city), city.completedKey);
    for (int noCity : {0, -1, table.cityCompletedScene()})
        EXPECT_EQ(ProgressKeys::cityCompletedKey(noCity), "") << noCity;
}

// The achievements read the four cities' keys by name: the table must write those names.
TEST(ProgressKeys, TheAchievementsReadTheKeysTheTableWrites) {
    const auto& cities = testing_support::contentLevels().cities();
    ASSERT_GE(cities.size(), 4u);
    EXPECT_EQ(cities[0].completedKey, ProgressKeys::levelCityKanye);
    EXPECT_EQ(cities[1].completedKey, ProgressKeys::levelCitySingal);
    EXPECT_EQ(cities[2].completedKey, ProgressKeys::levelCityKobane);
    EXPECT_EQ(cities[3].completedKey, ProgressKeys::levelCityEfrin);
}

}  // namespace
