/*
 * Forms the numbered level keys and looks up the texts that belong to a city. The number given to
 * level or levelFinished is not range-checked, while the city lookups answer an unknown city with
 * an empty view.
 */
#include "game/base/progress_keys.h"

#include <array>

namespace game {

namespace {
// Both tables are in city order, so city 4 reads index 3; a new city needs an entry in each.
constexpr std::array<std::string_view, ProgressKeys::cityCount> kLabelPrefixes = {
    "Sere Kanî: ", "Şingal: ", "Kobanî: ", "Efrîn: "};
constexpr std::array<std::string_view, ProgressKeys::cityCount> kCityCompletedKeys = {
    ProgressKeys::levelCityKanye, ProgressKeys::levelCitySingal, ProgressKeys::levelCityKobane,
    ProgressKeys::levelCityEfrin};
}  // namespace

std::string ProgressKeys::level(int levelNumber) { return "level" + std::to_string(levelNumber); }

std::string ProgressKeys::levelFinished(int levelNumber) {
    return "levelFinished" + std::to_string(levelNumber);
}

std::string_view ProgressKeys::labelPrefix(int city) {
    return isCity(city) ? kLabelPrefixes[size_t(city - 1)] : std::string_view();
}

std::string_view ProgressKeys::cityCompletedKey(int city) {
    return isCity(city) ? kCityCompletedKeys[size_t(city - 1)] : std::string_view();
}

}  // namespace game
