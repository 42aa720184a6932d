/*
 * Turns the level file into a checked LevelTable and keeps one table per content folder. readRoot
 * goes through the cities in file order and readLevel through the levels of each; the first bad
 * value ends the read with an exception, so no half-filled table gets out. The checks made here
 * are what the lookups rely on: unbroken level numbers allow access by index, and a city number is
 * never 0. Cached tables are not removed or changed, so references and row pointers into them last
 * as long as the process.
 */
#include "game/base/level_table.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "platform/core/data_document.h"
#include "platform/core/services.h"

namespace game {

namespace {

using platform::core::DataNode;
using platform::core::DataObject;

constexpr long long kMaxBuildIndex = 1000;
constexpr double kMaxCoordinate = 100000;

// The callers' upper limits all fit an int, so the cast loses nothing. Without the member call, an
// absent key would fall back to the 0 passed below.
int requiredInteger(DataObject& o, std::string_view key, long long min, long long max) {
    o.member(key);  // "is required" when absent
    return int(o.integer(key, 0, min, max));
}

std::string requiredText(DataObject& o, std::string_view key) {
    DataNode node = o.member(key);
    if (!node.isString() || node.text().empty()) o.fail(key, "expected a text that is not empty");
    return node.text();
}

platform::Vec3 readStart(DataObject& o) {
    DataNode node = o.member("start");
    if (!node.isArray() || node.size() != 3) o.fail("start", "expected [x, y, z]");
    float xyz[3];
    for (size_t i = 0; i < 3; ++i) {
        const double v = node[i].number();
        // Checked before narrowing to float, and reported on the element, so that the message
        // points at the one bad coordinate.
        if (v < -kMaxCoordinate || v > kMaxCoordinate)
            node[i].fail("expected a coordinate from -100000 to 100000");
        xyz[i] = float(v);
    }
    return {xyz[0], xyz[1], xyz[2]};
}

std::vector<bool> readActivation(DataObject& o) {
    DataNode node = o.member("levelActivation");
    if (!node.isArray()) o.fail("levelActivation", "expected a list of 0 and 1");
    std::vector<bool> states;
    // An empty list passes and gives no states. isInteger is tested first, so integer() is called
    // only on a whole number.
    for (DataNode state : node) {
        if (!state.isInteger() || (state.integer() != 0 && state.integer() != 1))
            state.fail("expected 0 (off) or 1 (on)");
        states.push_back(state.integer() == 1);
    }
    return states;
}

LevelRow readLevel(DataNode node, int city, int number) {
    DataObject o(node);
    LevelRow row;
    row.level = requiredInteger(o, "level", 1, 100000);
    // The number is the one the stored keys carry: a row out of order would move them.
    if (row.level != number)
        o.fail("level", "expected " + std::to_string(number) +
                            ": levels are numbered 1, 2, ... across the cities in file order");
    row.city = city;
    row.isisInLevel = requiredInteger(o, "kills", 1, 1000);
    row.position = readStart(o);
    row.yaw = float(o.number("yaw", std::nullopt, -360, 360));
    row.activation = readActivation(o);
    row.enemySection = requiredInteger(o, "enemySection", 0, 99);
    // May be left out, and then reads as false.
    row.bomb = o.flag("bomb", false);
    // It is given no list of names and goes by the keys read so far, so a new key must be read
    // above this line.
    o.rejectUnknown();
    return row;
}

LevelTable readRoot(DataNode rootNode) {
    DataObject root(rootNode);
    // Read before the cities, because each city's scene is compared with it.
    const int completedScene = requiredInteger(root, "cityCompletedScene", 0, kMaxBuildIndex);
    DataNode cityList = root.member("cities");
    if (!cityList.isArray() || cityList.empty()) root.fail("cities", "expected a list of cities");

    std::vector<CityRow> cities;
    std::vector<LevelRow> levels;
    std::set<int> scenes;
    std::set<std::string> keys;
    for (DataNode cityNode : cityList) {
        DataObject o(cityNode);
        CityRow city;
        // 0 is what "levelCity" reads before any choice: no city may answer to it.
        city.city = requiredInteger(o, "scene", 1, kMaxBuildIndex);
        // insert reports false for an index already taken; findCity returns the first match, so a
        // second city with that index could not be reached.
        if (city.city == completedScene || !scenes.insert(city.city).second)
            o.fail("scene",
                   "expected a build index of its own (not another city's nor cityCompletedScene)");
        city.label = requiredText(o, "label");
        city.completedKey = requiredText(o, "completedKey");
        // With a shared key, completing one city would mark the other as completed too.
        if (!keys.insert(city.completedKey).second)
            o.fail("completedKey", "expected a key of its own");
        DataNode levelList = o.member("levels");
        if (!levelList.isArray() || levelList.empty())
            o.fail("levels", "expected a list of levels");
        // Taken before the city's levels are added, as lastLevel is taken after: a first city of 4
        // levels gets 1 to 4, a second of 3 gets 5 to 7. The list is not empty, so lastLevel is at
        // least firstLevel.
        city.firstLevel = int(levels.size()) + 1;
        for (DataNode levelNode : levelList)
            levels.push_back(readLevel(levelNode, city.city, int(levels.size()) + 1));
        city.lastLevel = int(levels.size());
        o.rejectUnknown();
        cities.push_back(std::move(city));
    }
    root.rejectUnknown();
    return LevelTable(std::move(cities), std::move(levels), completedScene);
}

}  // namespace

// Takes the rows as they are; whoever builds a table directly must keep level N at index N - 1.
LevelTable::LevelTable(std::vector<CityRow> cities, std::vector<LevelRow> levels,
                       int cityCompletedScene)
    : cities_(std::move(cities)),
      levels_(std::move(levels)),
      cityCompletedScene_(cityCompletedScene) {}

// Level 1 sits at index 0. isLevel screens out zero, negative and too large numbers before the
// index is formed.
const LevelRow* LevelTable::level(int levelNumber) const {
    return isLevel(levelNumber) ? &levels_[size_t(levelNumber - 1)] : nullptr;
}

const CityRow* LevelTable::findCity(int city) const {
    for (const CityRow& c : cities_)
        if (c.city == city) return &c;
    return nullptr;
}

int LevelTable::cityOfLevel(int levelNumber) const {
    const LevelRow* row = level(levelNumber);
    // 0 cannot be mistaken for a city, as readRoot accepts scenes from 1 up.
    return row ? row->city : 0;
}

LevelTable parseLevelTable(std::string_view text, const std::string& file) {
    return readRoot(platform::core::DataDocument::parse(text, file).root());
}

const LevelTable& levelTableOf(const std::string& contentDir) {
    // Tests run engines over copies of the content folder; each keeps its own table.
    static std::mutex guard;
    // Map entries stay in place when others are added, so references handed out earlier remain
    // good.
    static std::map<std::string, LevelTable> tables;
    // Held during the file read as well, so two threads asking for the same folder read it once.
    // If the read throws, nothing is stored and the next call tries again.
    const std::lock_guard lock(guard);
    if (auto it = tables.find(contentDir); it != tables.end()) return it->second;
    const auto doc = platform::core::DataDocument::read(contentDir + "/levels.json", "levels.json",
                                                        "level table");
    return tables.emplace(contentDir, readRoot(doc.root())).first->second;
}

int levelCountOf(const std::string& contentDir) {
    return levelTableOf(contentDir).levelCount();
}

const LevelTable& levelTable() {
    return levelTableOf(platform::core::contentDir());
}

}  // namespace game
