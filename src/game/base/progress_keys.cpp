/*
 * Builds level keys by appending the plain decimal number, and looks up city keys in the level
 * table.
 */
#include "game/base/progress_keys.h"

#include "game/base/level_table.h"

namespace game {

std::string ProgressKeys::level(int levelNumber) { return "level" + std::to_string(levelNumber); }

std::string ProgressKeys::levelFinished(int levelNumber) {
    return "levelFinished" + std::to_string(levelNumber);
}

std::string_view ProgressKeys::cityCompletedKey(int city) {
    const CityRow* row = levelTable().findCity(city);
    // The view points into the table's row, which outlives it.
    return row ? std::string_view(row->completedKey) : std::string_view();
}

}  // namespace game
