// Every level of the four cities is won by the program's own autoplay, the human-paced player
// that `velmor --autoplay` hands the controls to: it reacts late, turns at a hand's pace, aims a
// little off and walks the level's route with the joystick. Each level runs under three seeds so
// that a win does not hang on the fighters' drawn check rates or the drops, and with the
// program's rule of at most three tries. The whole campaign runs once from the level-select
// screen, as `velmor --autoplay` plays it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "game/autoplay/autoplay_campaign.h"
#include "game/base/progress_keys.h"
#include "game/base/scene_names.h"
#include "game/base/score.h"
#include "game/flow/mission.h"
#include "game/player/fire.h"
#include "game/world/truck.h"
#include "game/world/trucktrigger.h"
#include "harness/content_levels.h"
#include "harness/game_harness.h"
#include "platform/core/app_events.h"
#include "platform/physics/rigidbody.h"
#include "platform/random/random.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace {

using game::AutoplayCampaign;
using game::ProgressKeys;
using testing_support::contentLevels;

constexpr int kTruckLevel = 19;

// Hands a campaign of `plan` to the game's engine, which owns it from then on.
AutoplayCampaign* addCampaign(testing_support::GameHarness& game, const AutoplayCampaign::Plan& plan,
                              game::AutoplayRoutes routes) {
    auto owned = std::make_unique<AutoplayCampaign>(plan, std::move(routes));
    AutoplayCampaign* campaign = owned.get();
    game.engine().addModule(std::move(owned));
    return campaign;
}

// A campaign at the program's pace on the shipped routes.
AutoplayCampaign* addCampaign(testing_support::GameHarness& game, bool wholeCampaign, unsigned seed,
                              std::ostream& report) {
    AutoplayCampaign::Plan plan;
    plan.wholeCampaign = wholeCampaign;
    plan.seed = seed;
    plan.report = &report;
    return addCampaign(game, plan, game::readAutoplayRoutes(VELMOR_SOURCE_CONTENT_DIR, contentLevels().levelCount()));
}

class AutoplayLevels : public testing::TestWithParam<std::tuple<game::LevelRow, unsigned>> {
protected:
    void SetUp() override {
        const auto& [c, seed] = GetParam();
        platform::random::seed(seed);
        autoplay = addCampaign(game, /*wholeCampaign=*/false, seed, report);
        city = c.city;
        platform::store::setInt(ProgressKeys::levelCity, city);
        platform::store::setInt(ProgressKeys::levelClick, c.level);
        game.load(city);
    }

    void TearDown() override { platform::time::setScale(1); }

    // Plays until the autoplay has finished the level, won or lost after its three tries.
    void play() {
        for (int i = 0; i < 3 * 200 * 60 && !autoplay->finished(); i += 30) game.step(30);
        ASSERT_TRUE(autoplay->finished()) << report.str();
    }

    std::string diary() const {
        return autoplay->player() ? autoplay->player()->diary() : std::string("(no player)");
    }

    testing_support::GameHarness game;
    AutoplayCampaign* autoplay = nullptr;
    std::ostringstream report;
    int city = 0;
};

TEST_P(AutoplayLevels, APlayerWithAPersonsReactionsWinsIt) {
    const auto& [c, seed] = GetParam();
    const int scoreBefore = platform::store::getInt(ProgressKeys::bestScore);
    play();
    ASSERT_EQ(autoplay->results().size(), 1u) << report.str();
    const auto& result = autoplay->results().front();
    ASSERT_TRUE(result.won) << report.str() << diary();
    EXPECT_EQ(result.kills, c.isisInLevel);
    std::cout << "[ autoplay ] seed " << seed << " " << report.str().substr(0, report.str().find('\n')) << "\n";

    // Alive: a hit that took the last health in the winning kill's moment leaves 0, but the win stands.
    auto& weapon = *game::fire::onCamera(game::fire::findMainCamera());
    EXPECT_EQ(weapon.isDead, 0);
    EXPECT_TRUE(game.at("HUD/SuccessMenu").activeSelf());
    EXPECT_EQ(game.text("HUD/SuccessMenu/Kills"), "Rats killed: " + std::to_string(c.isisInLevel));
    EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(c.level)), 1);
    if (c.level < contentLevels().levelCount()) {
        EXPECT_EQ(platform::store::getInt(ProgressKeys::level(c.level + 1)), 1);
    }
    // The win adds the level's points once; the first defusal ever adds its bonus.
    const int bonus = c.bomb ? game::Score::bombBonus : 0;
    EXPECT_EQ(platform::store::getInt(ProgressKeys::bestScore) - scoreBefore,
              game::Score::pointsPerKill * c.isisInLevel + bonus);
    const game::CityRow& cityRow = testing_support::cityOf(c.level);
    const bool lastOfCity = c.level == cityRow.lastLevel;
    EXPECT_EQ(platform::store::getInt(cityRow.completedKey), lastOfCity ? 1 : 0);
    if (c.bomb) {
        EXPECT_EQ(platform::store::getInt(ProgressKeys::defusedBomb1), 1);
    }
    if (c.level == kTruckLevel) {
        // The ride was taken, ended at the stop line, and gave the player back its legs.
        auto* boarding = game.at("Props/Prop7/Truck/Boarding").getComponent<game::trucktrigger>();
        ASSERT_NE(boarding, nullptr);
        EXPECT_TRUE(boarding->handedBack()) << diary();
        EXPECT_LE(game.at("Props/Prop7/Truck").position().x, game::truck::kStopX);
        EXPECT_FALSE(game.scene().findWithTag("Player")->getComponent<platform::physics::Rigidbody>()->isKinematic);
    }

    // "Next level" opens the city's next level, or after its last the city-completed screen.
    game.click("HUD/SuccessMenu/NextLevel");
    game.step(2);
    if (lastOfCity) {
        EXPECT_EQ(platform::scene::activeBuildIndex(), contentLevels().cityCompletedScene());
        EXPECT_EQ(game.text("Canvas/Title"), "City liberated!");
    } else {
        EXPECT_EQ(platform::scene::activeBuildIndex(), city);
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelClick), c.level + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevelUnderThreeSeeds, AutoplayLevels,
                         testing::Combine(testing::ValuesIn(testing_support::everyLevelRow()), testing::Values(20261222u, 7u, 424242u)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param).level) + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

// From a fresh store, the level-select screen to the last city-completed screen and back: one
// line per level, every one won, and every level and city recorded.
TEST(AutoplayCampaign, PlaysTheWholeCampaignFromTheLevelSelectScreen) {
    testing_support::GameHarness game;
    platform::random::seed(1);
    std::ostringstream report;
    AutoplayCampaign* autoplay = addCampaign(game, /*wholeCampaign=*/true, 1, report);
    game.load(game::SceneNames::levelMenu);
    for (int i = 0; i < 60 * 60 * 60 && !autoplay->finished(); i += 60) game.step(60);
    ASSERT_TRUE(autoplay->finished()) << report.str();
    EXPECT_EQ(autoplay->exitStatus(), 0) << report.str();
    const int levelCount = contentLevels().levelCount();
    ASSERT_EQ(autoplay->results().size(), size_t(levelCount)) << report.str();
    for (int n = 1; n <= levelCount; ++n) {
        EXPECT_EQ(autoplay->results()[n - 1].level, n);
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(n)), 1) << "level " << n;
    }
    for (const game::CityRow& city : contentLevels().cities())
        EXPECT_EQ(platform::store::getInt(city.completedKey), 1) << city.completedKey;
    EXPECT_EQ(platform::scene::activeName(), game::SceneNames::levelMenu);
    const std::string lines = report.str();
    EXPECT_EQ(lines.rfind("level 1: won in ", 0), 0u) << lines;
    const std::string count = std::to_string(levelCount);
    EXPECT_NE(lines.find("\ntotal: " + count + " levels played, " + count + " won, 0 lost, "), std::string::npos)
        << lines;
}

// The window loses the focus in mid-fight: the game opens its pause menu, and the autoplay
// comes back to it as a person would, continues, and wins the level in one try.
TEST(AutoplayCampaign, PlaysOnAfterThePauseMenuOpenedFromOutside) {
    testing_support::GameHarness game;
    platform::random::seed(20261222);
    std::ostringstream report;
    AutoplayCampaign* autoplay = addCampaign(game, /*wholeCampaign=*/false, 20261222, report);
    platform::store::setInt(ProgressKeys::levelCity, 1);
    platform::store::setInt(ProgressKeys::levelClick, 1);
    game.load(1);
    game.stepSeconds(5);
    platform::core::raiseAppEvent(platform::core::AppEvent::background);
    platform::core::raiseAppEvent(platform::core::AppEvent::foreground);
    game.step(1);
    ASSERT_TRUE(game.at("HUD/MainMenu").activeSelf()) << "the focus loss paused the game";
    for (int i = 0; i < 200 * 60 && !autoplay->finished(); i += 30) game.step(30);
    ASSERT_TRUE(autoplay->finished()) << report.str();
    ASSERT_EQ(autoplay->results().size(), 1u);
    EXPECT_TRUE(autoplay->results().front().won) << report.str() << autoplay->player()->diary();
    EXPECT_EQ(autoplay->results().front().tries, 1);
}

// A second round starts over through the Reset button's question: the campaign answers it, the
// store is wiped, and level 1 is started again.
TEST(AutoplayCampaign, StartsTheNextRoundByConfirmingTheReset) {
    testing_support::GameHarness game;
    std::ostringstream report;
    AutoplayCampaign::Plan plan;
    plan.rounds = 2;
    plan.report = &report;
    addCampaign(game, plan, game::AutoplayRoutes{});
    const int levelCount = contentLevels().levelCount();
    for (int n = 1; n <= levelCount; ++n)
        platform::store::setInt(ProgressKeys::levelFinished(n), 1);
    game.load(game::SceneNames::levelMenu);
    bool asked = false;
    for (int i = 0; i < 10 * 60 && platform::scene::activeBuildIndex() != 1; ++i) {
        game.step();
        if (platform::scene::activeName() == game::SceneNames::levelMenu)
            asked = asked || game.at("ResetConfirm/Panel").activeInHierarchy();
    }
    EXPECT_TRUE(asked) << "Reset asked first";
    ASSERT_EQ(platform::scene::activeBuildIndex(), 1) << report.str();
    EXPECT_EQ(platform::store::getInt(ProgressKeys::levelClick), 1);
    for (int n = 2; n <= levelCount; ++n)
        EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(n)), 0) << "level " << n;
}

// A level the player cannot win ends after three tries with a "lost" line and a failing status.
TEST(AutoplayCampaign, GivesUpALevelAfterThreeLostTries) {
    testing_support::GameHarness game;
    std::ostringstream report;
    AutoplayCampaign::Plan plan;
    plan.wholeCampaign = false;
    plan.report = &report;
    plan.pace.reaction = 1000;  // never answers a fighter
    plan.runLimit = 20;
    AutoplayCampaign* autoplay = addCampaign(game, plan, game::AutoplayRoutes{});
    platform::store::setInt(ProgressKeys::levelCity, 1);
    platform::store::setInt(ProgressKeys::levelClick, 1);
    game.load(1);
    for (int i = 0; i < 5 * 60 * 60 && !autoplay->finished(); i += 30) game.step(30);
    ASSERT_TRUE(autoplay->finished()) << report.str();
    EXPECT_EQ(autoplay->exitStatus(), 1);
    ASSERT_EQ(autoplay->results().size(), 1u);
    EXPECT_FALSE(autoplay->results().front().won);
    EXPECT_EQ(autoplay->results().front().tries, 3);
    EXPECT_EQ(report.str().rfind("level 1: lost in ", 0), 0u) << report.str();
    EXPECT_EQ(platform::store::getInt(ProgressKeys::levelFinished(1)), 0);
}

}  // namespace
