// The level-select screen's game-services controls with the desktop's own client: the
// achievements and leaderboard panels open over the menu, stop game time, show the stored
// progress, and close with Escape or their close control.

#include <gtest/gtest.h>

#include <memory>

#include "game/base/progress_keys.h"
#include "game/services/services_catalogue.h"
#include "harness/game_harness.h"
#include "platform/services/local_game_services.h"
#include "platform/services/services_panel.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace {

using game::ProgressKeys;
using namespace platform::services;
using testing_support::GameHarness;

// Clicks the controls of the shipped menu scene against a client whose database lies in the
// harness's temporary folder. SetUp installs and signs in that client before a test loads the
// menu, because the scene's components report through it. A test stores progress first, then loads
// the scene, clicks, and lets two frames pass before it reads the panel. TearDown withdraws the
// client and sets time running again, since an open panel holds the scale at 0.
class ServicesScreens : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_unique<LocalGameServices>(
            LocalServicesConfig{game.temp().path().string() + "/services.db", "ana", false},
            game::readServicesCatalogue(VELMOR_SOURCE_CONTENT_DIR));
        setGameServices(client.get());
        client->activate();
        client->authenticate({});  // the intro signed in
    }
    void TearDown() override {
        setGameServices(nullptr);
        platform::time::setScale(1);
    }

    GameHarness game;
    // Declared after `game`, so it is destroyed first, while the folder that holds its database is
    // still there.
    std::unique_ptr<LocalGameServices> client;
};

TEST_F(ServicesScreens, AchievementsShowFirstKillUnlockedAndTheRestLockedUntilEscape) {
    // Four kills are enough for the first achievement but short of the next at 25, and no city is
    // stored, so the other nine rows stay locked.
    platform::store::setInt(ProgressKeys::tkilled, 4);
    game.load("levelMenu");
    game.step(2);
    game.click("Canvas/Achievements");
    game.step(2);
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_EQ(platform::time::scale(), 0);
    EXPECT_EQ(game.text("ServicesPanel/Title"), "Achievements");
    EXPECT_EQ(game.text("ServicesPanel/Row1/Left"), "First kill");
    // rfind with position 0 tests only the beginning of the text; what follows "Unlocked 20" is
    // left open.
    EXPECT_EQ(game.text("ServicesPanel/Row1/Right").rfind("Unlocked 20", 0), 0u);
    for (int row = 2; row <= 10; ++row)
        EXPECT_EQ(game.text("ServicesPanel/Row" + std::to_string(row) + "/Right"), "Locked") << row;
    game.pressKey("Escape");
    game.step(2);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(game.find("ServicesPanel"), nullptr);
    EXPECT_EQ(platform::time::scale(), 1);
}

TEST_F(ServicesScreens, TheLeaderboardHighlightsThePlayersOwnStoredScoreAndClosesWithItsControl) {
    // Stored before the menu loads, because the scene's own components send it to the client.
    platform::store::setInt(ProgressKeys::bestScore, 5150);
    game.load("levelMenu");
    game.step(2);  // the score report goes on the first signed-in frame
    game.click("Canvas/Leaderboard");
    game.step(2);
    ASSERT_NE(openPanel(), nullptr);
    EXPECT_EQ(game.text("ServicesPanel/Row1/Middle"), "ana");
    EXPECT_EQ(game.text("ServicesPanel/Row1/Right"), "5150");
    EXPECT_TRUE(game.at("ServicesPanel/Row1/Highlight").activeSelf());
    // One score on the board fills one row, and the next is switched off.
    EXPECT_FALSE(game.at("ServicesPanel/Row2").activeSelf());
    game.click("ServicesPanel/Close");
    game.step(2);
    EXPECT_EQ(openPanel(), nullptr);
    EXPECT_EQ(platform::time::scale(), 1);
}

TEST_F(ServicesScreens, SignOutDropsLaterReports) {
    game.load("levelMenu");
    game.step(2);
    game.click("Canvas/SignOut");
    game.step();
    EXPECT_FALSE(client->isAuthenticated());
    // Thirty kills would unlock the first-kill and 25-kill achievements if the reports still
    // counted. They are stored after the sign-out, so no earlier report can have carried them.
    platform::store::setInt(ProgressKeys::tkilled, 30);
    game.click("Canvas/Achievements");
    game.step(2);
    for (const auto& a : client->achievements()) EXPECT_FALSE(a.unlocked) << a.id;
}

}  // namespace
