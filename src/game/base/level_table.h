#pragma once
// The campaign's cities and levels as content/levels.json gives them: each city's scene, label
// and completion key, and for each level its kill target, the player's start, the states of the
// level-specific objects and the enemy section. Levels are numbered 1, 2, ... across the cities
// in file order; a city's number is the build index of its scene (what "levelCity" stores).
//
// The table is read once per content folder and kept for the process. The program reads it at
// start (levelCountOf), so that a bad file ends the run there with one line.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

namespace game {

// One level of the table.
struct LevelRow {
    int level = 0;                 // 1 up, across every city
    int city = 0;                  // the build index of the city's scene
    int isisInLevel = 0;           // enemies to kill
    platform::Vec3 position;       // the player's start, scene units
    float yaw = 0;                 // degrees about +y; 0 faces +z, 90 faces +x
    std::vector<bool> activation;  // levelActivation states, in index order
    bool bomb = false;             // the level with the bomb
    int enemySection = 0;          // the enemySection entry switched on
};

struct CityRow {
    int city = 0;              // the build index of its scene
    std::string label;         // the level label's prefix ("Sere Kanî: ")
    std::string completedKey;  // set to 1 once its last level is completed
    int firstLevel = 0;
    int lastLevel = 0;
};

class LevelTable {
public:
    LevelTable(std::vector<CityRow> cities, std::vector<LevelRow> levels, int cityCompletedScene);

    int levelCount() const { return int(levels_.size()); }
    const std::vector<CityRow>& cities() const { return cities_; }
    const std::vector<LevelRow>& levels() const { return levels_; }
    // The scene loaded after a city's last level.
    int cityCompletedScene() const { return cityCompletedScene_; }

    bool isLevel(int levelNumber) const { return levelNumber >= 1 && levelNumber <= levelCount(); }
    bool isCity(int city) const { return findCity(city) != nullptr; }
    // nullptr when the number is no level or no city.
    const LevelRow* level(int levelNumber) const;
    const CityRow* findCity(int city) const;
    // The city of a level, or 0 when the number is no level.
    int cityOfLevel(int levelNumber) const;
    // The level's number within the city, counted from its first level; a level outside the
    // city's range gets the same arithmetic, which the level label shows as it is.
    int levelWithinCity(const CityRow& city, int levelNumber) const {
        return levelNumber - city.firstLevel + 1;
    }

private:
    std::vector<CityRow> cities_;
    std::vector<LevelRow> levels_;
    int cityCompletedScene_ = 0;
};

// Reads a level table from its text; `file` names it in every message. Throws
// platform::core::DataError ("levels.json: /cities/1/levels/0/kills: ...").
LevelTable parseLevelTable(std::string_view text, const std::string& file);

// The table of a content folder, read at the first call and kept; throws
// platform::core::DataError.
const LevelTable& levelTableOf(const std::string& contentDir);
int levelCountOf(const std::string& contentDir);

// The table of the running engine's content folder.
const LevelTable& levelTable();

}  // namespace game
