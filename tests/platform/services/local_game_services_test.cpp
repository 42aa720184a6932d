// The desktop's game-services client for real: its SQLite file keeps best scores and unlocks
// across runs, a signed-out client drops reports, completions come on a later delivery, a
// damaged file is set aside rather than lost, and a busy or read-only one is refused as it is.

#include "platform/services/local_game_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/store/log_capture.h"
#include "platform/store/sqlite_damage.h"
#include "platform/store/store_files.h"

namespace platform::services {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::TempFolder;

// The order matters: the tests index achievements() by it, A1 at 0 and A2 at 1.
const ServicesCatalogue kCatalogue{{{"LB", "Leaders"}},
                                   {{"A1", "First kill", "One down."}, {"A2", "Saved", "A city."}}};

// The delivery completes the sign-in: a client is signed in only once the answer arrives, and
// reports made while signed out are dropped. The empty callback means the outcome goes unchecked
// here.
std::unique_ptr<LocalGameServices> signedIn(const std::string& file, const std::string& player) {
    auto s =
        std::make_unique<LocalGameServices>(LocalServicesConfig{file, player, false}, kCatalogue);
    s->authenticate({});
    deliverCompletions();
    return s;
}

// Delivers pending completions and returns the outcome of the one given `slot`.
std::optional<bool> deliver(std::optional<bool>& slot) {
    // The slot comes by reference because the callback fills it during this call; a copy taken
    // beforehand would still be empty.
    deliverCompletions();
    return slot;
}

TEST(LocalGameServices, CompletionsComeOnTheNextDeliveryNotInsideTheCall) {
    TempFolder folder;
    LocalGameServices s({folder.file("s.db"), "ana", false}, kCatalogue);
    std::optional<bool> outcome;
    s.authenticate([&](bool ok) { outcome = ok; });
    // An empty optional tells "not answered yet" apart from an answer of false.
    EXPECT_FALSE(outcome.has_value());
    EXPECT_FALSE(s.isAuthenticated()) << "signed in only when the answer arrives";
    EXPECT_EQ(deliver(outcome), true);
    EXPECT_TRUE(s.isAuthenticated());
}

TEST(LocalGameServices, BestScorePerPlayerAndUnlocksSurviveARestart) {
    TempFolder folder;
    const std::string file = folder.file("s.db");
    {
        // The inner block stands for the first run: both clients are destroyed at its end, so the
        // scores read afterwards can come only from the file.
        auto ana = signedIn(file, "ana");
        ana->reportScore(300, "LB", {});
        ana->reportScore(120, "LB", {});  // lower: the best stays
        ana->reportProgress("A2", 100.0, {});
        auto bo = signedIn(file, "bo");
        bo->reportScore(450, "LB", {});
        deliverCompletions();
    }
    // This client never signs in, so the test also covers reading the board and the unlocks while
    // signed out.
    LocalGameServices again({file, "ana", false}, kCatalogue);
    const auto board = again.leaderboard("LB");
    // Three reports make two rows: ana's 300 and 120 collapse into 300, and bo's 450 ranks above
    // it.
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].player, "bo");
    EXPECT_EQ(board[0].score, 450);
    EXPECT_EQ(board[1].player, "ana");
    EXPECT_EQ(board[1].score, 300);
    const auto unlocked = again.achievements();
    ASSERT_EQ(unlocked.size(), 2u);
    // A1 was never reported, yet it is listed as locked, in its catalogue place.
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
        // A file for each case, so that nothing one case stored could show up in the other.
        const std::string file = folder.file(std::string(c.name) + ".db");
        LocalGameServices s({file, "ana", c.signInFails}, kCatalogue);
        std::optional<bool> signIn, score, progress;
        s.authenticate([&](bool ok) { signIn = ok; });
        deliverCompletions();
        if (c.signOutAfter) s.signOut();
        s.reportScore(99, "LB", [&](bool ok) { score = ok; });
        s.reportProgress("A1", 100.0, [&](bool ok) { progress = ok; });
        deliverCompletions();
        // Comparing an optional with a bool also fails when it is empty, so these checks prove
        // that each callback ran, even for a dropped report.
        EXPECT_EQ(signIn, !c.signInFails) << c.name;
        EXPECT_EQ(score, false) << c.name;
        EXPECT_EQ(progress, false) << c.name;
        EXPECT_TRUE(s.leaderboard("LB").empty()) << c.name;
        EXPECT_FALSE(s.achievements()[0].unlocked) << c.name;
    }
}

// Counts main database files only: a name that starts with s.db.damaged- but contains -wal or -shm
// belongs to SQLite's side files and is left out. The order is whatever the directory iteration
// gives.
std::vector<fs::path> asideCopies(const TempFolder& folder) {
    std::vector<fs::path> copies;
    for (const auto& e : fs::directory_iterator(folder.path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("s.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            copies.push_back(e.path());
    }
    return copies;
}

// A file closed cleanly with a score and an unlock of a player whose name is in no other row.
void writePlayedFile(const std::string& file) {
    auto s = signedIn(file, "zed-the-tester");
    s->reportScore(700, "LB", {});
    s->reportProgress("A1", 100.0, {});
    deliverCompletions();
}

// A damage function starts with no file at the path and must leave one that fails SQLite's
// integrity check, which the test asserts before it opens a client.
struct DamageCase {
    const char* name;
    void (*damage)(const std::string& file);
};

TEST(LocalGameServices, AFileSQLiteReportsDamagedIsSetAsideAsFoundAndAFreshOneStarted) {
    const DamageCase cases[] = {
        {"not a database",
         [](const std::string& f) { testing_support::writeFile(f, std::string(4096, 'x')); }},
        {"cut one byte short",
         [](const std::string& f) {
             writePlayedFile(f);
             platform::testing::cutOneByteShort(f);
         }},
        {"four bytes of a player's name flipped",
         [](const std::string& f) {
             writePlayedFile(f);
             platform::testing::flipFourBytesOf(f, "zed-the-tester");
         }},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.file("s.db");
        c.damage(file);
        platform::testing::expectIntegrityCheckFails(file);
        // Taken before the client opens the file, so the later comparison shows that the copy set
        // aside holds the same bytes.
        const std::string found = testing_support::readFile(file);
        platform::testing::LogCapture log(folder);

        auto s = signedIn(file, "ana");
        s->reportScore(10, "LB", {});
        deliverCompletions();
        // Where the damaged file held zed-the-tester's 700, a size of 1 also shows that the row
        // was not carried over: only ana's 10 is there.
        EXPECT_EQ(s->leaderboard("LB").size(), 1u) << "a fresh file, written on";
        const auto copies = asideCopies(folder);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(testing_support::readFile(copies[0].string()), found);
        EXPECT_THAT(log.text(), HasSubstr("is damaged"));
        EXPECT_THAT(log.text(), HasSubstr(copies[0].string()));
    }
}

TEST(LocalGameServices, TwoDamagedFilesInARowAreBothKept) {
    TempFolder folder;
    platform::testing::LogCapture log(folder);
    const std::string file = folder.file("s.db");
    std::vector<std::string> kept;
    for (const char* garbage : {"first", "second"}) {
        testing_support::writeFile(file, std::string(garbage) + std::string(4096, '.'));
        // The temporary client is destroyed at the end of this statement, so its file is closed
        // before the next round overwrites it with garbage. Were the second copy given the first
        // one's name, only one would remain.
        LocalGameServices({file, "ana", false}, kCatalogue);
    }
    // Six characters identify each file: "first" plus one filler dot gives "first.", while
    // "second" fills all six. Sorting removes the dependence on directory order.
    for (const auto& copy : asideCopies(folder))
        kept.push_back(testing_support::readFile(copy.string()).substr(0, 6));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first.", "second"}));
}

// Another connection holding the file, as the sqlite3 shell or a second game would.
class Holder {
  public:
    // The SQL is expected to leave its transaction open, so the locks last as long as the object
    // does.
    Holder(const std::string& file, const char* sql) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~Holder() {
        // Ends the open transaction. Under locking_mode=EXCLUSIVE the locks outlast the commit and
        // go only with the close that follows.
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

struct HeldCase {
    const char* name;
    bool writtenByTheGame;  // else made by another tool, in SQLite's default journal
    const char* holderSql;
};

TEST(LocalGameServices, AFileAnotherConnectionHoldsIsRefusedNotSetAside) {
    const HeldCase cases[] = {
        {"readers shut out", true,
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM scores"},
        {"a writer in it", true, "BEGIN IMMEDIATE; UPDATE scores SET score = score"},
        {"another tool's file held exclusively", false,
         "BEGIN EXCLUSIVE; SELECT count(*) FROM scores"},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string file = folder.file("s.db");
        if (c.writtenByTheGame) {
            writePlayedFile(file);
        } else {
            platform::testing::runSql(
                file,
                "CREATE TABLE scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
                " score INTEGER NOT NULL, reached INTEGER NOT NULL,"
                " PRIMARY KEY(leaderboard, player));"
                "INSERT INTO scores VALUES('LB', 'zed-the-tester', 700, 1)");
        }
        {
            // The holder lives only in this block, so its locks are gone when the file is opened
            // again below.
            Holder holder(file, c.holderSql);
            try {
                LocalGameServices s({file, "ana", false}, kCatalogue);
                ADD_FAILURE() << "opened a file another connection holds";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "cannot open the game-services file " + file + ": database is locked");
            }
        }
        EXPECT_TRUE(asideCopies(folder).empty());
        // The same file must now open with its score intact. Both ways of making it store one row
        // for zed-the-tester, so one check serves all cases.
        LocalGameServices again({file, "ana", false}, kCatalogue);
        const auto board = again.leaderboard("LB");
        ASSERT_EQ(board.size(), 1u) << "the scores are kept";
        EXPECT_EQ(board[0].player, "zed-the-tester");
    }
}

// Root may write any file: as root the open is tried in a child that gave that up.
int asUnprivileged(const std::function<int()>& body) {
    // Without root there is nothing to give up, so the body runs in this process.
    if (geteuid() != 0) return body();
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user id is dropped the process may no longer change its
        // group. Exit codes 90 and 91 stay clear of the 0 to 2 the body returns.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
        // The exit code is the only thing that reaches the parent, so a failed EXPECT inside the
        // body would be lost there. _exit skips the exit handlers the child inherited from the
        // test program.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 91;
}

TEST(LocalGameServices, AReadOnlyFileIsRefusedAsTheStoreRefusesOne) {
    TempFolder folder;
    const std::string file = folder.file("s.db");
    writePlayedFile(file);
    const std::string found = testing_support::readFile(file);
    // Opens the folder to everyone so that the unprivileged child can reach the file and create
    // others beside it; the refusal then comes from the file's own mode.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int outcome = asUnprivileged([&] {
        try {
            LocalGameServices s({file, "ana", false}, kCatalogue);
            return 1;
        } catch (const std::runtime_error& e) {
            const std::string expected = "cannot open the game-services file " + file +
                                         ": attempt to write a readonly database";
            return e.what() == expected ? 0 : 2;
        }
    });
    EXPECT_EQ(outcome, 0) << "1: opened, 2: another message";
    EXPECT_EQ(testing_support::readFile(file), found);
    EXPECT_TRUE(asideCopies(folder).empty());
}

// A file another tool wrote, its tables without the game's constraints.
void writeOddRows(const std::string& file) {
    platform::testing::runSql(
        file,
        "CREATE TABLE scores(leaderboard, player, score, reached);"
        "CREATE TABLE achievements(player, id, unlocked);"
        "INSERT INTO scores VALUES('LB', NULL, 900, 1), ('LB', 'text score', 'lots', 1),"
        " ('LB', 'no score', NULL, 1), ('LB', x'00ff', 800, 1), ('LB', 42, 700, 1),"
        " ('LB', 'real score', 650.5, 1), ('LB', 'bo', 600, 1), ('LB', 'ana', 500, 2);"
        "INSERT INTO achievements VALUES('ana', 'A1', NULL), ('ana', 'A2', 'yesterday')");
}

TEST(LocalGameServices, RowsThatCannotBeShownAreSkippedAndReported) {
    TempFolder folder;
    const std::string file = folder.file("s.db");
    writeOddRows(file);
    platform::testing::LogCapture log(folder);
    LocalGameServices s({file, "ana", false}, kCatalogue);

    const auto board = s.leaderboard("LB");
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].player, "bo");
    EXPECT_EQ(board[0].rank, 1) << "skipped rows take no rank";
    EXPECT_EQ(board[1].player, "ana");
    // Six of eight rows are skipped, for four reasons: 'lots' and 650.5 are not integers, the blob
    // and 42 are not text, and one player and one score are NULL.
    EXPECT_EQ(platform::testing::linesWith(log.text(), "skipped a row of scores"), 6);
    for (const char* why :
         {"player is NULL", "score is not an integer", "score is NULL", "player is not text"})
        EXPECT_THAT(log.text(), HasSubstr(why));

    const auto unlocks = s.achievements();
    // Both entries come from the catalogue; the rows with NULL and 'yesterday' as unlock times are
    // skipped, which leaves the achievements locked.
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_FALSE(unlocks[0].unlocked);
    EXPECT_FALSE(unlocks[1].unlocked);
    EXPECT_EQ(platform::testing::linesWith(log.text(), "skipped a row of achievements"), 2);
    EXPECT_TRUE(asideCopies(folder).empty()) << "the file is sound; only its rows are odd";
}

}  // namespace
}  // namespace platform::services
