// The desktop's game-services client for real: its SQLite file keeps best scores and unlocks
// across runs, a signed-out client drops reports, completions come on a later delivery, and a
// damaged file is set aside rather than lost.

#include "platform/services/local_game_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/store/log_capture.h"
#include "harness/temp_folder.h"

namespace platform::services {
namespace {

using testing_support::TempFolder;
using ::testing::HasSubstr;

const ServicesCatalogue kCatalogue{{{"LB", "Leaders"}},
                                   {{"A1", "First kill", "One down."}, {"A2", "Saved", "A city."}}};

std::unique_ptr<LocalGameServices> signedIn(const std::string& file, const std::string& player) {
    auto s = std::make_unique<LocalGameServices>(LocalServicesConfig{file, player, false}, kCatalogue);
    s->authenticate({});
    deliverCompletions();
    return s;
}

// Delivers pending completions and returns the outcome of the one given `slot`.
std::optional<bool> deliver(std::optional<bool>& slot) {
    deliverCompletions();
    return slot;
}

TEST(LocalGameServices, CompletionsComeOnTheNextDeliveryNotInsideTheCall) {
    TempFolder folder;
    LocalGameServices s({folder.file("s.db"), "ana", false}, kCatalogue);
    std::optional<bool> outcome;
    s.authenticate([&](bool ok) { outcome = ok; });
    EXPECT_FALSE(outcome.has_value());
    EXPECT_FALSE(s.isAuthenticated()) << "signed in only when the answer arrives";
    EXPECT_EQ(deliver(outcome), true);
    EXPECT_TRUE(s.isAuthenticated());
}

TEST(LocalGameServices, BestScorePerPlayerAndUnlocksSurviveARestart) {
    TempFolder folder;
    const std::string file = folder.file("s.db");
    {
        auto ana = signedIn(file, "ana");
        ana->reportScore(300, "LB", {});
        ana->reportScore(120, "LB", {});  // lower: the best stays
        ana->reportProgress("A2", 100.0, {});
        auto bo = signedIn(file, "bo");
        bo->reportScore(450, "LB", {});
        deliverCompletions();
    }
    LocalGameServices again({file, "ana", false}, kCatalogue);
    const auto board = again.leaderboard("LB");
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].player, "bo");
    EXPECT_EQ(board[0].score, 450);
    EXPECT_EQ(board[1].player, "ana");
    EXPECT_EQ(board[1].score, 300);
    const auto unlocked = again.achievements();
    ASSERT_EQ(unlocked.size(), 2u);
    EXPECT_FALSE(unlocked[0].unlocked);
    EXPECT_TRUE(unlocked[1].unlocked);
    EXPECT_GT(unlocked[1].unlockedAt, 1700000000);
}

TEST(LocalGameServices, SignedOutOrRefusedClientsFailAndDropTheirReports) {
    TempFolder folder;
    struct Case {
        const char* name;
        bool signInFails;
        bool signOutAfter;
    };
    for (Case c : {Case{"sign-in refused", true, false}, Case{"signed out", false, true}}) {
        const std::string file = folder.file(std::string(c.name) + ".db");
        LocalGameServices s({file, "ana", c.signInFails}, kCatalogue);
        std::optional<bool> signIn, score, progress;
        s.authenticate([&](bool ok) { signIn = ok; });
        deliverCompletions();
        if (c.signOutAfter) s.signOut();
        s.reportScore(99, "LB", [&](bool ok) { score = ok; });
        s.reportProgress("A1", 100.0, [&](bool ok) { progress = ok; });
        deliverCompletions();
        EXPECT_EQ(signIn, !c.signInFails) << c.name;
        EXPECT_EQ(score, false) << c.name;
        EXPECT_EQ(progress, false) << c.name;
        EXPECT_TRUE(s.leaderboard("LB").empty()) << c.name;
        EXPECT_FALSE(s.achievements()[0].unlocked) << c.name;
    }
}

TEST(LocalGameServices, ADamagedFileIsSetAsideAndAFreshOneStarted) {
    TempFolder folder;
    platform::testing::LogCapture log(folder);
    const std::string file = folder.file("s.db");
    testing_support::writeFile(file, std::string(4096, 'x'));
    auto s = signedIn(file, "ana");
    s->reportScore(10, "LB", {});
    EXPECT_EQ(s->leaderboard("LB").size(), 1u);
    bool keptAside = false;
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        if (e.path().filename().string().rfind("s.db.damaged-", 0) == 0 &&
            testing_support::readFile(e.path().string()) == std::string(4096, 'x'))
            keptAside = true;
    EXPECT_TRUE(keptAside);
    EXPECT_THAT(log.text(), HasSubstr("is damaged"));
}

}  // namespace
}  // namespace platform::services
