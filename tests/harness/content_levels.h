#pragma once
// The level table of the source content, read through the game's own reader: tests check play
// against it rather than keep copies of its rows.

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/base/level_table.h"

namespace game {
// Names a row in a failing parameterised test.
inline void PrintTo(const LevelRow& row, std::ostream* os) {
    *os << "level " << row.level;
}
}  // namespace game

namespace testing_support {

inline const game::LevelTable& contentLevels() {
    return game::levelTableOf(VELMOR_SOURCE_CONTENT_DIR);
}

// The rows of every level, for parameterised tests.
inline std::vector<game::LevelRow> everyLevelRow() {
    return contentLevels().levels();
}

inline const game::CityRow& cityOf(int level) {
    return *contentLevels().findCity(contentLevels().cityOfLevel(level));
}

// The level with the bomb.
inline const game::LevelRow& bombLevel() {
    for (const game::LevelRow& row : contentLevels().levels())
        if (row.bomb) return row;
    throw std::logic_error("levels.json: no level has the bomb");
}

// The label set-up writes for a level played in its own city: the city's prefix, then the
// level's number within the city.
inline std::string levelLabel(int level) {
    const game::CityRow& city = cityOf(level);
    return city.label + std::to_string(level - city.firstLevel + 1);
}

}  // namespace testing_support
