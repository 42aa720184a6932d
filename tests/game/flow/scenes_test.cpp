// The build list and the playable scenes' player rig, as the game code relies on them.

#include <gtest/gtest.h>

#include <string>

#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "harness/game_harness.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/graphic.h"

namespace {

using testing_support::GameHarness;

// The position in this list is the number the other tests here load by: 1 to 4 are the cities and
// 7 is Training. Moving a scene means changing those parameters as well.
TEST(BuildList, ScenesSitAtTheirBuildIndexes) {
    GameHarness game;
    const char* names[] = {"intro", "Sere Kanî", "Şingal", "Kobanî", "Efrîn",
                           "levelMenu", "cityComplete", "Training"};
    // The bound repeats the length of the name list, so a scene added to one must be counted in
    // the other.
    for (int i = 0; i < 8; ++i) {
        auto* entry = game.engine().scenes().entry(i);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(entry->name, names[i]);
        game.load(i);  // every scene builds cleanly
        game.step();
        EXPECT_EQ(platform::scene::activeBuildIndex(), i);
    }
}

class PlayableScene : public ::testing::TestWithParam<int> {};

// Body tagged "Player" -> its first child -> that child's first child tagged "MainCamera"
// with the camera and the weapon, whose kill counter is a text.
TEST_P(PlayableScene, HoldsOnePlayerRig) {
    GameHarness game;
    game.load(GetParam());
    game.step();
    auto* body = game.scene().findWithTag("Player");
    ASSERT_NE(body, nullptr);
    // The lookup by tag hands back a single object, so a second rig would go unnoticed without
    // this count.
    EXPECT_EQ(game.scene().findAllWithTag("Player").size(), 1u);
    ASSERT_NE(body->child(0), nullptr);
    // The rig is found by position, not by name: putting another child ahead of either one breaks
    // the chain.
    auto* camera = body->child(0)->child(0);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->compareTag("MainCamera"));
    EXPECT_NE(camera->getComponent<platform::render::Camera>(), nullptr);
    auto* weapon = camera->getComponent<game::fire>();
    ASSERT_NE(weapon, nullptr);
    // The weapon's camera reference must be the very object the weapon sits on.
    EXPECT_EQ(weapon->playercameraposition.get(), camera);
    ASSERT_TRUE(weapon->ratskilledText);
    EXPECT_NE(weapon->ratskilledText->getComponent<platform::ui::Text>(), nullptr);
    EXPECT_NE(game.find("Ground"), nullptr);
    // Only Training, index 7, carries 1 here; the four cities carry 0.
    EXPECT_EQ(weapon->thisLevelPlay, GetParam() == 7 ? 1 : 0);
}

// Indexes 0, 5 and 6 are left out: the intro, the level select and the city-complete screen are
// not in the playable list.
INSTANTIATE_TEST_SUITE_P(CitiesAndTraining, PlayableScene, ::testing::Values(1, 2, 3, 4, 7));

class CityScene : public ::testing::TestWithParam<int> {};

TEST_P(CityScene, LevelObjectHasEveryReference) {
    GameHarness game;
    game.load(GetParam());
    game.step();
    auto* level = game.scene().findWithTag("level");
    ASSERT_NE(level, nullptr);
    auto* m = level->getComponent<game::mission>();
    ASSERT_NE(m, nullptr);
    // The list holds the addresses of the references, so each is tested in place, and an unset one
    // converts to false.
    for (auto* ref : {&m->successMenu, &m->isisKilled, &m->replay, &m->nextLevel, &m->player,
                      &m->cityandlevel, &m->findanddefuse, &m->notOnline, &m->adButton})
        EXPECT_TRUE(*ref);
    // The mission points at the body's first child, the camera's parent, and not at the tagged
    // body itself.
    EXPECT_EQ(m->player.get(), game.scene().findWithTag("Player")->child(0));
    EXPECT_EQ(m->enemySection.size(), 5u);
    // Index 4 is the exception with eight entries; cities 1 to 3 have three each.
    EXPECT_EQ(m->levelActivation.size(), GetParam() == 4 ? 8u : 3u);
    EXPECT_EQ(m->cameraposition.get(), game.scene().findWithTag("MainCamera"));
}

INSTANTIATE_TEST_SUITE_P(EveryCity, CityScene, ::testing::Values(1, 2, 3, 4));

TEST(FireComponent, SceneDataSetsFieldsAndTheSpreadRecordButNotInternals) {
    GameHarness game;
    game.loadJson(R"({"objects": [{"name": "Cam", "tag": "MainCamera", "components": [
        {"type": "fire", "ammoAmount": 12, "spread": {"maxSpread": 60}}]}]})");
    auto& weapon = game.component<game::fire>("Cam");
    EXPECT_EQ(weapon.ammoAmount, 12);
    EXPECT_EQ(weapon.spread.maxSpread, 60);
    // Giving one member of the nested record leaves the others at their defaults: maxSpread
    // becomes 60 while minSpread stays 10.
    EXPECT_EQ(weapon.spread.minSpread, 10);
    EXPECT_EQ(weapon.healthAmount, 100);
    // A field that is not open to scene data makes the whole load fail with an error instead of
    // being skipped.
    EXPECT_THROW(game.loadJson(R"({"objects": [{"name": "Cam", "components": [
        {"type": "fire", "ratsInLevel": 3}]}]})"),
                 platform::scene::LoadError);
}

}  // namespace
