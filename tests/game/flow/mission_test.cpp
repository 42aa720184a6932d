// Level set-up of the city scenes: the level table, finished levels, bad keys, the bomb level.

#include "game/flow/mission.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "platform/scene/scene_manager.h"

namespace {

using platform::Vec3;
using testing_support::GameHarness;

// Largest difference allowed per axis; directions built with sin and cos carry rounding error, so
// exact equality would be too strict.
constexpr float kTolerance = 1e-3f;

// Compares axis by axis with non-fatal checks, so one failing vector reports each axis that is off
// and the test goes on to its other checks.
void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// The horizontal direction of a yaw: 0 faces +z, 90 faces +x.
Vec3 facing(float yawDegrees) {
    // std::sin and std::cos take radians. A yaw of 90 gives sin 1 and cos 0, hence (1, 0, 0); a
    // yaw of 0 gives (0, 0, 1).
    float r = yawDegrees * platform::kDegToRad;
    return {std::sin(r), 0, std::cos(r)};
}

// Object names in the scenes count from 1 while the loops count from 0, so callers pass index + 1:
// Props, Prop and 1 give Props/Prop1.
std::string path(const char* parent, const char* prefix, size_t oneBased) {
    return std::string(parent) + "/" + prefix + std::to_string(oneBased);
}

// Runs once for each row of the level table; the row is both the input (city and level) and the
// expected result.
class MissionLevelTable : public ::testing::TestWithParam<game::LevelRow> {};

TEST_P(MissionLevelTable, SetsTheChosenLevelUp) {
    const game::LevelRow& c = GetParam();
    const int city = c.city;
    GameHarness game;
    game.prefs().setInt("levelCity", city);
    game.prefs().setInt("levelClick", c.level);
    game.load(city);
    auto& body = game.at("Player");
    auto& head = game.at("Player/Head");
    auto& camera = game.at("Player/Head/Camera");
    // Read before the first step, so the checks further down compare against the offsets the scene
    // was loaded with, not values that set-up may have changed.
    const Vec3 headLocal = head.localPosition();
    const Vec3 cameraLocal = camera.localPosition();
    game.step();

    auto& m = game.component<game::mission>("Level");
    EXPECT_EQ(game.text("HUD/LevelLabel"), testing_support::levelLabel(c.level));
    EXPECT_EQ(m.isisInLevel, c.isisInLevel);
    // The row's position is where the head must end up, not the body; the body's expected place is
    // derived from it below.
    expectNear(head.position(), c.position, "player position");
    expectNear(head.forward(), facing(c.yaw), "player heading");

    // The whole rig moved: the body (collider, walker, enemies' target) stands under the player
    // and faces the same way, and the camera rides along.
    expectNear(head.localPosition(), headLocal, "player relative to the body");
    expectNear(camera.localPosition(), cameraLocal, "camera relative to the player");
    // The offset is subtracted without turning it by the yaw. That holds for every heading while
    // the head sits straight above the body's origin; a rig with a sideways offset would need it
    // rotated first. The camera check below adds its offset in the same way.
    expectNear(body.position(), c.position - headLocal, "body position");
    expectNear(body.forward(), facing(c.yaw), "body heading");
    expectNear(camera.position(), head.position() + cameraLocal, "camera position");

    // Fatal on purpose: the loop looks up one Prop per activation entry, so a differing count must
    // stop the test before it asks for a child that does not exist.
    ASSERT_EQ(game.at("Props").childCount(), c.activation.size());
    for (size_t i = 0; i < c.activation.size(); ++i)
        EXPECT_EQ(game.at(path("Props", "Prop", i + 1)).activeSelf(), c.activation[i])
            << "levelActivation " << i;
    // Exactly one section may be on. The row's index counts from 0 and the names from 1, so an
    // enemySection of 2 means Enemies3 is active and the other four are not.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(game.at(path("Enemies", "Enemies", size_t(k) + 1)).activeSelf(),
                  k == c.enemySection)
            << "enemy section " << k;
    // The value starts at 0 just for a row with a bomb; the other rows expect 1, as if there were
    // nothing left to defuse. No DefusedBomb1 key is written here, which is the case of a first
    // play.
    EXPECT_EQ(m.bombDefused, c.bomb ? 0 : 1);
}

// The level number becomes the test's name, and gtest wants unique names within a suite, so two
// rows must not share a level.
INSTANTIATE_TEST_SUITE_P(EveryLevel, MissionLevelTable,
                         ::testing::ValuesIn(testing_support::everyLevelRow()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// A small level scene whose own state is easy to tell from what set-up writes: the label has
// text, the kill target is 99, Prop1, Prop3 and Enemies1 start active.
const char* kFixture = R"({"objects": [
  {"prefab": "player_rig", "position": [0, 1, 0],
   "overrides": {"Head/Camera": {"components": {"fire": {"ratskilledText": "HUD/KillCount"}}}}},
  {"name": "Enemies", "children": [{"name": "Enemies1"}, {"name": "Enemies2", "active": false},
    {"name": "Enemies3", "active": false}, {"name": "Enemies4", "active": false},
    {"name": "Enemies5", "active": false}]},
  {"name": "Props", "children": [{"name": "Prop1"}, {"name": "Prop2", "active": false}, {"name": "Prop3"}]},
  {"name": "HUD", "components": [{"type": "Canvas"}], "children": [
    {"name": "LevelLabel", "components": [{"type": "Text", "text": "scene label"}]},
    {"name": "KillCount", "components": [{"type": "Text", "text": ""}]},
    {"name": "FindAndDefuse", "active": false}]},
  {"name": "Level", "tag": "level", "components": [{"type": "mission", "isisInLevel": 99,
    "enemySection": ["Enemies/Enemies1", "Enemies/Enemies2", "Enemies/Enemies3", "Enemies/Enemies4", "Enemies/Enemies5"],
    "levelActivation": ["Props/Prop1", "Props/Prop2", "Props/Prop3"],
    "player": "Player/Head", "cityandlevel": "HUD/LevelLabel", "findanddefuse": "HUD/FindAndDefuse"}]}
]})";

// These two lists repeat the active flags written in kFixture, with index 0 standing for Enemies1
// or Prop1. Change them together with the JSON.
const std::vector<bool> kFixtureSections = {true, false, false, false, false};
const std::vector<bool> kFixtureProps = {true, false, true};

// One combination of stored keys with the label and enemy section expected after set-up.
struct KeyCase {
    const char* name;
    std::optional<int> city, level;  // nullopt: the key is absent
    // The text scene label here means that set-up must leave the label alone.
    const char* label;
    int enemySection;  // -1: the sections keep the scene's state
};

// City and level act separately. The label follows the city: for city 2 the expected number fits
// level minus 5, so level 3 gives -2, while cities 5 and 0 leave the text as it was. The enemy
// section follows the level even when the city is wrong: level 3 gives index 2 and level 12 gives
// index 1, which fits (level - 1) % 5. Levels 0 and 25 select none.
const KeyCase kKeyCases[] = {
    {"KeysAbsent", std::nullopt, std::nullopt, "scene label", -1},
    {"LevelOutsideTheCity", 2, 3, "Şingal: -2", 2},
    {"NoSuchCity", 5, 3, "scene label", 2},
    {"LevelPastTheLast", 1, 25, "Sere Kanî: 25", -1},
    {"LevelZero", 1, 0, "Sere Kanî: 0", -1},
    {"CityZeroWithALevel", 0, 12, "scene label", 1},
};

class MissionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MissionKeys, ApplyNoRowAndKeepTheScene) {
    const KeyCase& c = GetParam();
    GameHarness game;
    // An absent key is left unwritten instead of being stored as 0, because a stored 0 is a
    // different case, covered by LevelZero and CityZeroWithALevel.
    if (c.city) game.prefs().setInt("levelCity", *c.city);
    if (c.level) game.prefs().setInt("levelClick", *c.level);
    game.loadJson(kFixture);
    const Vec3 start = game.at("Player/Head").position();
    const platform::Quat turn = game.at("Player").rotation();
    game.step();

    EXPECT_EQ(game.text("HUD/LevelLabel"), c.label);
    // 99 is the fixture's own target, so finding it again shows that no row was applied.
    EXPECT_EQ(game.component<game::mission>("Level").isisInLevel, 99);
    expectNear(game.at("Player/Head").position(), start, "player");
    EXPECT_EQ(game.at("Player").rotation(), turn);
    for (size_t i = 0; i < kFixtureProps.size(); ++i)
        EXPECT_EQ(game.at(path("Props", "Prop", i + 1)).activeSelf(), kFixtureProps[i]) << i;
    for (size_t k = 0; k < 5; ++k) {
        // With -1 the fixture's flags must survive, so Enemies1 stays on. Otherwise a single
        // section is on: for 2 that is Enemies3, and Enemies1 must have been switched off.
        bool expected = c.enemySection < 0 ? kFixtureSections[k] : int(k) == c.enemySection;
        EXPECT_EQ(game.at(path("Enemies", "Enemies", k + 1)).activeSelf(), expected) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(BadKeys, MissionKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A finished level, started either from the city that holds it or from a different one.
struct FinishedCase {
    const char* name;
    int level;
    bool inItsOwnCity;
};

// The finished flag follows the level alone: with a city that does not hold it, no row sets
// the target and the scene's 99 shows.
const FinishedCase kFinishedCases[] = {
    {"LevelFifteen", 15, true},
    {"LevelFifteenChosenInAnotherCity", 15, false},
};

class MissionFinishedLevel : public ::testing::TestWithParam<FinishedCase> {};

TEST_P(MissionFinishedLevel, ShowsTheFullCountAndLeavesTheEnemies) {
    const FinishedCase& c = GetParam();
    const game::LevelTable& table = testing_support::contentLevels();
    const int ownCity = table.cityOfLevel(c.level);
    // Picks the first city in the table that is not the level's own, so the table needs at least
    // two cities.
    const int otherCity = table.cities()[0].city == ownCity ? table.cities()[1].city : table.cities()[0].city;
    GameHarness game;
    game.prefs().setInt("levelCity", c.inItsOwnCity ? ownCity : otherCity);
    game.prefs().setInt("levelClick", c.level);
    game.prefs().setInt("levelFinished" + std::to_string(c.level), 1);
    game.loadJson(kFixture);
    game.step();

    // The row is looked up just for the level's own city; in the other case the fixture's 99 is
    // expected on both sides of the slash, giving 99 /99 rats killed.
    const std::string count = std::to_string(c.inItsOwnCity ? table.level(c.level)->isisInLevel : 99);
    EXPECT_EQ(game.text("HUD/KillCount"), count + " /" + count + " rats killed");
    for (size_t k = 0; k < 5; ++k)
        EXPECT_EQ(game.at(path("Enemies", "Enemies", k + 1)).activeSelf(), kFixtureSections[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(Finished, MissionFinishedLevel, ::testing::ValuesIn(kFinishedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 3 lies in city 1, so its normal set-up runs. The kill text stays empty and Enemies3,
// inactive in the fixture, is switched on; both would differ if a stored 2 were taken as finished.
TEST(MissionFinishedFlag, OnlyTheValueOneCountsAsFinished) {
    GameHarness game;
    game.prefs().setInt("levelCity", 1);
    game.prefs().setInt("levelClick", 3);
    game.prefs().setInt("levelFinished3", 2);
    game.loadJson(kFixture);
    game.step();
    EXPECT_EQ(game.text("HUD/KillCount"), "");
    EXPECT_TRUE(game.at("Enemies/Enemies3").activeSelf());
}

class MissionBombLevel : public ::testing::Test {
protected:
    // Called by each test instead of from SetUp, so that a test can store further keys before the
    // scene loads.
    void startTheBombLevel() {
        const game::LevelRow& bomb = testing_support::bombLevel();
        game.prefs().setInt("levelCity", bomb.city);
        game.prefs().setInt("levelClick", bomb.level);
        game.load(bomb.city);
        game.step();
    }
    bool noticeShown() { return game.at("HUD/FindAndDefuse").activeSelf(); }
    GameHarness game;
};

TEST_F(MissionBombLevel, FirstPlayArmsTheBombAndShowsTheNoticeForTwoSeconds) {
    startTheBombLevel();
    EXPECT_EQ(game.component<game::mission>("Level").bombDefused, 0);
    EXPECT_TRUE(noticeShown());
    // 1.9 s is just short of the two seconds, and the further 0.2 s brings the total to at least
    // 2.1 s. The margins keep the result from depending on the length of a single frame.
    game.stepSeconds(1.9f);
    EXPECT_TRUE(noticeShown());
    game.stepSeconds(0.2f);
    EXPECT_FALSE(noticeShown());
    EXPECT_EQ(game.component<game::mission>("Level").bombDefused, 0);
}

TEST_F(MissionBombLevel, AfterADefusalTheBombIsOffAndNoNoticeShows) {
    // Must be stored before startTheBombLevel loads the scene and takes the first step.
    game.prefs().setInt("DefusedBomb1", 1);
    startTheBombLevel();
    EXPECT_EQ(game.component<game::mission>("Level").bombDefused, 1);
    EXPECT_FALSE(noticeShown());
    game.stepSeconds(2.5f);
    EXPECT_FALSE(noticeShown());
}

TEST_F(MissionBombLevel, FrozenTimeKeepsTheNoticeUp) {
    startTheBombLevel();
    // Three seconds of stepping would outlast the notice at normal speed, so its staying up shows
    // that its timer runs on scaled game time.
    game.engine().clock().setScale(0);
    game.stepSeconds(3);
    EXPECT_TRUE(noticeShown());
}

TEST(MissionScene, TooFewEnemySectionsIsALoadErrorNamingTheField) {
    GameHarness game;
    const std::string json = R"({"objects": [{"name": "Level", "tag": "level", "components": [
        {"type": "mission", "enemySection": [], "levelActivation": []}]}]})";
    try {
        game.loadJson(json);
        // Reached when loading did not throw. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "expected a load error";
    } catch (const platform::scene::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("enemySection: expected at least 5"), std::string::npos)
            << e.what();
    }
}

}  // namespace
