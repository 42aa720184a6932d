// Sign-in, the score report and the achievements against a recording client: the calls, their
// order, and completions that arrive in a later frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/progress_keys.h"
#include "game/services/add_gps.h"
#include "game/services/gpgs_ids.h"
#include "game/services/show_leader.h"
#include "harness/game_harness.h"
#include "platform/services/game_services.h"
#include "platform/store/log_capture.h"
#include "platform/store/prefs.h"

namespace {

using game::GPGSIds;
using game::ProgressKeys;
using platform::services::Completion;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing_support::GameHarness;

// A recording client takes the place of the platform's game services while the sign-in, score and
// achievement components run in a one-object scene. The fixture installs it before each test; a
// test then loads just the components it needs, runs them and compares the recorded calls as
// strings. Sign-in is the one request held open: authenticate keeps the completion, and
// finishSignIn posts it, so the outcome reaches the component in a later frame. Completions for
// scores and progress are dropped unanswered.
class RecordingServices final : public platform::services::GameServices {
public:
    std::vector<std::string> calls;
    std::vector<Completion> pendingSignIn;
    bool signedIn = false, active = false;

    // Being active is separate from being signed in: signing out clears only the latter.
    void activate() override { calls.push_back("activate"), active = true; }
    bool isActive() const override { return active; }
    void authenticate(Completion done) override {
        calls.push_back("authenticate");
        pendingSignIn.push_back(std::move(done));
    }
    bool isAuthenticated() const override { return signedIn; }
    void reportScore(int64_t score, std::string_view board, Completion) override {
        calls.push_back("score " + std::to_string(score) + " " + std::string(board));
    }
    void reportProgress(std::string_view id, double percent, Completion) override {
        // The percentage is cut to a whole number, so 100.0 is recorded as "100", the form the
        // achievement test builds.
        calls.push_back("progress " + std::string(id) + " " + std::to_string(int(percent)));
    }
    void showAchievements() override { calls.push_back("achievements screen"); }
    void showLeaderboard(std::string_view board) override {
        calls.push_back("leaderboard screen " + std::string(board));
    }
    void signOut() override { calls.push_back("sign out"), signedIn = false; }

    // The sign-in finishes: the client posts its completion for the next frame.
    void finishSignIn(bool success) {
        // Set before the completions are posted, so a component that asks while handling one
        // already sees the new state.
        signedIn = success;
        for (auto& done : pendingSignIn) platform::services::postCompletion(std::move(done), success);
        // The completions were moved out above; clearing the list keeps a second finish from
        // posting the empty ones.
        pendingSignIn.clear();
    }
};

class GameServicesComponents : public ::testing::Test {
protected:
    void SetUp() override { platform::services::setGameServices(&client); }
    // The services hold a plain pointer to a member of this fixture, so it is taken back before
    // that member is destroyed.
    void TearDown() override { platform::services::setGameServices(nullptr); }

    // Takes comma-separated JSON components and puts them all on one object, in the order given.
    void load(const std::string& components) {
        game.loadJson(R"({"objects": [{"name": "GameServices", "components": [)" + components + "]}]}");
    }

    // Declared before the harness and therefore destroyed after it, so the client is still there
    // while the scene's components go.
    RecordingServices client;
    GameHarness game;
};

TEST_F(GameServicesComponents, SignInActivatesAuthenticatesAndLogsTheOutcomeLater) {
    for (bool success : {true, false}) {
        testing_support::TempFolder folder;
        platform::testing::LogCapture log(folder);
        platform::log::setThreshold(platform::log::Level::info);  // the harness keeps warnings only
        // The client outlives each pass of the loop, so the first pass's calls would otherwise
        // show up in the second.
        client.calls.clear();
        load(R"({"type": "logInGPS"})");
        game.step();
        EXPECT_THAT(client.calls, ElementsAre("activate", "authenticate"));
        client.finishSignIn(success);
        EXPECT_THAT(log.text(), testing::Not(HasSubstr("logged in"))) << "not inside the call";
        game.step();
        EXPECT_THAT(log.text(), HasSubstr(success ? "You've successfully logged in"
                                                  : "Login failed for some reason"));
        platform::log::setThreshold(platform::log::Level::warning);
    }
}

TEST_F(GameServicesComponents, TheScoreGoesOnceTheSignInHasFinishedAndOnlyOnce) {
    platform::store::setInt(ProgressKeys::bestScore, 4200);
    load(R"({"type": "logInGPS"}, {"type": "addGPS"})");
    game.step(3);
    auto& report = game.component<game::addGPS>("GameServices");
    // The field is 0 until the score has been sent and 1 afterwards. Three frames have passed by
    // now with the sign-in still open.
    EXPECT_EQ(report.monkey, 0) << "nothing was sent while signing in";
    client.finishSignIn(true);
    // Several frames again, so a report repeated every frame would show up as further score lines.
    game.step(3);
    EXPECT_EQ(report.monkey, 1);
    EXPECT_THAT(client.calls, ElementsAre("activate", "authenticate",
                                          "score 4200 " + GPGSIds::leaderboard_velmor_leaders));
}

TEST_F(GameServicesComponents, AFailedSignInSendsNoScore) {
    load(R"({"type": "logInGPS"}, {"type": "addGPS"})");
    game.step();
    client.finishSignIn(false);
    // Ten frames give a late or retried report time to appear.
    game.step(10);
    EXPECT_EQ(game.component<game::addGPS>("GameServices").monkey, 0);
    EXPECT_THAT(client.calls, ElementsAre("activate", "authenticate"));
}

// One row of the achievement table: what the store holds, and the ids expected for it in the order
// they must be reported.
struct Progress {
    int kills;
    std::vector<std::string_view> cities;
    std::vector<const std::string*> expected;
};

TEST_F(GameServicesComponents, AchievementsReportWhatTheStoreHoldsInTableOrderThenOpenTheScreen) {
    // The rows sit on the edges of the kill milestones: 24 kills earn only the first achievement,
    // while exactly 25 add the next. City achievements come after the first kill and before the
    // 25. With 75 kills and two cities the list is first kill, two cities, then 25, 50 and 75, six
    // in all.
    const std::vector<Progress> cases = {
        {0, {}, {}},
        {1, {}, {&GPGSIds::achievement_first_terrorist_eliminated}},
        {24, {}, {&GPGSIds::achievement_first_terrorist_eliminated}},
        {25, {ProgressKeys::levelCityKanye},
         {&GPGSIds::achievement_first_terrorist_eliminated, &GPGSIds::achievement_sere_kan_saved,
          &GPGSIds::achievement_25_terrorists_eliminated}},
        {75, {ProgressKeys::levelCitySingal, ProgressKeys::levelCityEfrin},
         {&GPGSIds::achievement_first_terrorist_eliminated, &GPGSIds::achievement_ingal_saved,
          &GPGSIds::achievement_efrn_saved, &GPGSIds::achievement_25_terrorists_eliminated,
          &GPGSIds::achievement_50_terrorists_eliminated, &GPGSIds::achievement_75_terrorists_eliminated}},
        {100, {ProgressKeys::levelCityKobane, ProgressKeys::levelCityHesic},
         {&GPGSIds::achievement_first_terrorist_eliminated, &GPGSIds::achievement_koban_saved,
          &GPGSIds::achievement_hese_saved, &GPGSIds::achievement_25_terrorists_eliminated,
          &GPGSIds::achievement_50_terrorists_eliminated, &GPGSIds::achievement_75_terrorists_eliminated,
          &GPGSIds::achievement_100_terrorists_eliminated}},
    };
    load(R"({"type": "showLeader"})");
    auto& leader = game.component<game::showLeader>("GameServices");
    for (const Progress& c : cases) {
        // City flags stay in the store between rows, so without this the city saved in one row
        // would be reported again in the next.
        platform::store::deleteAll();
        platform::store::setInt(ProgressKeys::tkilled, c.kills);
        for (auto city : c.cities) platform::store::setInt(city, 1);
        client.calls.clear();
        leader.Achievements();
        std::vector<std::string> expected;
        for (const std::string* id : c.expected) expected.push_back("progress " + *id + " 100");
        // The screen opens last in every row, even with no kills and nothing to report.
        expected.push_back("achievements screen");
        EXPECT_EQ(client.calls, expected) << c.kills << " kills";
    }
}

TEST_F(GameServicesComponents, TheLeaderboardOpensOnlyOnAnActivePlatform) {
    load(R"({"type": "showLeader"})");
    auto& leader = game.component<game::showLeader>("GameServices");
    leader.Leaderboard();
    EXPECT_THAT(client.calls, IsEmpty());
    // Only activation is needed: the client is never signed in here, and the leaderboard still
    // opens. This direct call is recorded too, hence the leading "activate" below.
    client.activate();
    leader.Leaderboard();
    EXPECT_THAT(client.calls, ElementsAre("activate", "leaderboard screen " + GPGSIds::leaderboard_velmor_leaders));
}

}  // namespace
