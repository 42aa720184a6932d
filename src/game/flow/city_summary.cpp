#include "game/flow/city_summary.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "game/base/level_table.h"
#include "game/base/progress_keys.h"
#include "game/base/score.h"
#include "platform/store/prefs.h"

namespace game {

namespace store = platform::store;

namespace {

// What a city's finished levels earned, by the score rule.
struct CityTally {
    int32_t kills = 0;
    int32_t score = 0;
};

// "Sere Kanî: " labels a level; the city alone goes without the separator.
std::string nameOf(const CityRow& city) {
    std::string_view name = city.label;
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.remove_suffix(1);
    return std::string(name);
}

// The last level played names the city; a screen reached some other way falls back on the
// stored city.
const CityRow* cityJustPlayed(const LevelTable& table) {
    if (int city = table.cityOfLevel(store::getInt(ProgressKeys::levelClick)); city != 0)
        return table.findCity(city);
    return table.findCity(store::getInt(ProgressKeys::levelCity));
}

CityTally tallyOfCity(const LevelTable& table, const CityRow& city) {
    CityTally tally;
    for (int n = city.firstLevel; n <= city.lastLevel; ++n) {
        const LevelRow* row = table.level(n);
        if (!row || store::getInt(ProgressKeys::levelFinished(n)) != 1) continue;
        tally.kills = Score::added(tally.kills, row->isisInLevel);
        tally.score = Score::added(tally.score, Score::ofLevel(row->isisInLevel));
        if (row->bomb && store::getInt(ProgressKeys::defusedBomb1) == 1)
            tally.score = Score::added(tally.score, Score::bombBonus);
    }
    return tally;
}

}  // namespace

void CitySummary::start() {
    const LevelTable& table = levelTable();
    const CityRow* city = cityJustPlayed(table);
    if (!city) return;
    if (cityName) cityName->text = nameOf(*city);
    const CityTally tally = tallyOfCity(table, *city);
    if (numbers)
        numbers->text =
            "Kills: " + std::to_string(tally.kills) + "    Score: " + std::to_string(tally.score);
}

void CitySummary::describe(platform::scene::TypeBuilder<CitySummary>& t) {
    t.field("cityName", &CitySummary::cityName).field("numbers", &CitySummary::numbers);
}

}  // namespace game
