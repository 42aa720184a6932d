#pragma once
// The names of every key the game keeps in the preference store, and the numbering of cities
// and levels that the keys use. Game code names keys only through this class.
//
// Cities run from 1 to 4 and levels from 1 to 20; city C holds levels 5(C-1)+1 to 5C, and the
// city number is also the build index of the city's scene.

#include <string>
#include <string_view>

namespace game {

class ProgressKeys {
public:
    // The city chosen on the level-select screen (1-4), also the city scene's build index.
    static constexpr std::string_view levelCity = "levelCity";
    // The level being played (1-20).
    static constexpr std::string_view levelClick = "levelClick";
    // Running totals: enemies killed, and the score summed over every completion.
    static constexpr std::string_view tkilled = "Tkilled";
    static constexpr std::string_view bestScore = "BestScore";
    // 1 once the bomb of level 8 has been defused.
    static constexpr std::string_view defusedBomb1 = "DefusedBomb1";
    // 1 once the city's last level has been completed.
    static constexpr std::string_view levelCityKanye = "levelCityKanye";
    static constexpr std::string_view levelCitySingal = "levelCitySingal";
    static constexpr std::string_view levelCityKobane = "levelCityKobane";
    static constexpr std::string_view levelCityEfrin = "levelCityEfrin";
    // Read by the achievements, written by nothing: it always reads 0.
    static constexpr std::string_view levelCityHesic = "levelCityHesic";
    // Volume factor of one-shot sounds; 1 is the only value written.
    static constexpr std::string_view volume = "volume";
    // Result of the latest connectivity check: 1 online, 0 offline.
    static constexpr std::string_view internetOn = "InternetOn";
    // Written when the sister-app panel shows after a death; never read.
    static constexpr std::string_view showAd = "ShowAd";

    // Unlock flag of a level: "level" + N (1 = unlocked).
    static std::string level(int levelNumber);
    // Finished flag of a level: "levelFinished" + N (1 = finished).
    static std::string levelFinished(int levelNumber);

    static constexpr int cityCount = 4;
    static constexpr int levelsPerCity = 5;
    static constexpr int levelCount = cityCount * levelsPerCity;

    static constexpr bool isCity(int city) { return city >= 1 && city <= cityCount; }
    static constexpr bool isLevel(int levelNumber) {
        return levelNumber >= 1 && levelNumber <= levelCount;
    }
    // The city of a level, or 0 when the number is no level.
    static constexpr int cityOfLevel(int levelNumber) {
        return isLevel(levelNumber) ? (levelNumber - 1) / levelsPerCity + 1 : 0;
    }
    // First and last level of a city (the caller checks isCity).
    static constexpr int firstLevelOfCity(int city) { return levelsPerCity * (city - 1) + 1; }
    static constexpr int lastLevelOfCity(int city) { return levelsPerCity * city; }
    // The level's number within its city, 1-5; for a level outside the city's range it is the
    // same arithmetic (N - 5(C-1)), which the level label shows as it is.
    static constexpr int levelWithinCity(int city, int levelNumber) {
        return levelNumber - levelsPerCity * (city - 1);
    }
    // The level label's prefix of a city ("Sere Kanî: "), or "" when the number is no city.
    static std::string_view labelPrefix(int city);
    // The completion key of a city ("levelCityKanye" for city 1), or "" when no city.
    static std::string_view cityCompletedKey(int city);
};

}  // namespace game
