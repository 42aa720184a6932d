#pragma once
// The names of every key the game keeps in the preference store. Game code names keys only
// through this class. The numbering of cities and levels that the keys use is the level table's
// (game/base/level_table.h).

#include <string>
#include <string_view>

namespace game {

class ProgressKeys {
public:
    // The city chosen on the level-select screen: the build index of the city's scene.
    static constexpr std::string_view levelCity = "levelCity";
    // The level being played.
    static constexpr std::string_view levelClick = "levelClick";
    // Running totals: enemies killed, and the score summed over every completion.
    static constexpr std::string_view tkilled = "Tkilled";
    static constexpr std::string_view bestScore = "BestScore";
    // 1 once the bomb of level 8 has been defused.
    static constexpr std::string_view defusedBomb1 = "DefusedBomb1";
    // 1 once the city's last level has been completed (one key per city of the level table).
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

    // The completion key of a city ("levelCityKanye" for city 1), or "" when the number is no
    // city. The level table names each city's key; the four above are those the achievements read.
    static std::string_view cityCompletedKey(int city);
};

}  // namespace game
