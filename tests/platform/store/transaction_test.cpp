// Writes that belong together: one commit, stored whole or not at all, even when the process
// dies in the middle.

#include "platform/store/transaction.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/file_size_limit.h"
#include "platform/store/killing_file_layer.h"
#include "platform/store/log_capture.h"
#include "platform/store/pref_store.h"
#include "harness/temp_folder.h"

namespace platform::store {
namespace {

using platform::testing::FileSizeLimit;
using platform::testing::KillingFileLayer;
using platform::testing::LogCapture;
using testing_support::TempFolder;
using ::testing::HasSubstr;

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Written in this order, which is not key order, while all() gives its entries sorted by key. No
// value is 0, the answer for an absent key, so a 0 read back means that the key is not there.
const Entries kTogether = {{"levelFinished3", 1}, {"level4", 1}, {"Tkilled", 19}, {"BestScore", 1500}};

// A store and a second connection to its file, which sees only what is committed.
struct TwoConnections {
    // The order of the members matters: the path needs the folder, and both connections need the
    // path. Destruction runs backwards, so both are closed before the folder goes.
    TempFolder folder;
    std::string path = folder.file("prefs.db");
    PrefStore store = PrefStore::open(path);
    PrefStore other = PrefStore::open(path);
};

TEST(PrefStoreTransaction, WritesAreReadBackAtOnceAndCommittedTogetherAtTheEnd) {
    TwoConnections files;
    {
        // The inner block is what ends the transaction: its destructor commits, so the checks
        // after the block see the stored result.
        Transaction together(files.store);
        for (const auto& [key, value] : kTogether) {
            files.store.setInt(key, value);
            EXPECT_EQ(files.store.getInt(key), value) << key;
            EXPECT_EQ(files.other.getInt(key), 0) << key << " seen before the commit";
        }
    }
    EXPECT_EQ(files.other.all(), files.store.all());
    // Two empty stores would be equal as well; the count rules that out.
    EXPECT_EQ(files.other.all().size(), kTogether.size());
}

TEST(PrefStoreTransaction, ANestedTransactionCommitsWithTheOutermost) {
    TwoConnections files;
    {
        Transaction outer(files.store);
        files.store.setInt("level4", 1);
        {
            Transaction inner(files.store);
            files.store.setInt("levelCityKanye", 1);
        }
        // The inner transaction has ended here, yet the second connection still sees nothing: only
        // the end of the outer one commits.
        EXPECT_EQ(files.other.getInt("levelCityKanye"), 0);
        files.store.setInt("BestScore", 600);
    }
    EXPECT_EQ(files.other.all(), (Entries{{"BestScore", 600}, {"level4", 1}, {"levelCityKanye", 1}}));
}

TEST(PrefStoreTransaction, WritesOutsideATransactionAreStillCommittedOneByOne) {
    TwoConnections files;
    files.store.setInt("levelClick", 3);
    EXPECT_EQ(files.other.getInt("levelClick"), 3);
    { Transaction together(files.store); }
    // Follows a transaction without writes. Had that one been left open, the second connection
    // would still see levelClick.
    files.store.deleteAll();
    EXPECT_TRUE(files.other.all().empty());
}

TEST(PrefStoreTransaction, LeftByAnExceptionItKeepsNoneOfItsWrites) {
    TwoConnections files;
    LogCapture log(files.folder);
    files.store.setInt("Tkilled", 4);
    try {
        // The exception unwinds through this object, and its destructor then drops the writes
        // instead of committing them.
        Transaction together(files.store);
        files.store.setInt("Tkilled", 12);
        files.store.setInt("levelFinished2", 1);
        throw std::runtime_error("scene failed");
    } catch (const std::runtime_error&) {
    }
    // Tkilled is back at 4, not 12, on the very connection that wrote it.
    EXPECT_EQ(files.store.all(), (Entries{{"Tkilled", 4}}));
    EXPECT_THAT(log.text(), HasSubstr("[error] preference store " + files.path + ": a transaction was abandoned"));
    files.store.setInt("level2", 1);
    EXPECT_EQ(files.other.getInt("level2"), 1) << "the store stays usable";
}

// A full disk fails a write or the commit, depending on when SQLite spills pages; either way
// nothing of the transaction is stored, the saved values survive, and the store goes on.
TEST(PrefStoreTransaction, AFailedWriteKeepsNoneOfItAndTheStoreGoesOn) {
    TwoConnections files;
    LogCapture log(files.folder);
    files.store.setInt("levelFinished1", 1);
    {
        // Declared before the transaction, so destroyed after it: the commit still runs under the
        // limit. The writes after the block run without it.
        FileSizeLimit limit(256 * 1024);
        Transaction together(files.store);
        files.store.setInt("level2", 1);
        // Eight keys of a little over 64 KiB each come to more than 512 KiB, twice the limit of
        // 256 KiB, so the transaction cannot fit whenever its pages are written.
        const std::string bulky(64 * 1024, 'k');
        for (int i = 0; i < 8; ++i) files.store.setInt(bulky + std::to_string(i), i);
        files.store.setInt("Tkilled", 4);
    }
    EXPECT_THAT(log.text(), HasSubstr("[error] preference store " + files.path));
    EXPECT_EQ(files.other.all(), (Entries{{"levelFinished1", 1}}));
    EXPECT_EQ(files.store.all(), (Entries{{"levelFinished1", 1}}));
    files.store.setInt("level2", 1);
    // Read through a fresh connection, so the value must have been committed to the file, not just
    // be visible to its writer.
    EXPECT_EQ(PrefStore::open(files.path).getInt("level2"), 1);
}

// Where the child dies: just before its n-th statement of the transaction (n = the number of
// keys means before the commit), or just before SQLite's n-th write to a file from the start
// of the transaction on, which reaches into the commit and the close that follows.
struct KillPoint {
    bool atFileWrite;
    int n;
};

// Runs in the forked child and never returns into the test program. It leaves by SIGKILL or by
// _exit, which skips the exit handlers and stream buffers inherited from the parent: 0 when all
// went through, 3 when something threw.
[[noreturn]] void writeTogetherAndDie(const std::string& path, KillPoint point) {
    try {
        KillingFileLayer::install();
        PrefStore store = PrefStore::open(path);
        // Committed on its own before any kill point, so this entry must be found whatever happens
        // later.
        store.setInt("levelClick", 3);
        if (point.atFileWrite) KillingFileLayer::killBeforeWrite(point.n);
        {
            Transaction together(store);
            for (std::size_t i = 0; i < kTogether.size(); ++i) {
                // Counts from 0: n = 0 dies before the first setInt, n = 3 before the fourth.
                // SIGKILL cannot be caught, so no destructor gets to commit or roll back.
                if (!point.atFileWrite && int(i) == point.n) raise(SIGKILL);
                store.setInt(kTogether[i].first, kTogether[i].second);
            }
            if (!point.atFileWrite && int(kTogether.size()) == point.n) raise(SIGKILL);
        }
    } catch (...) {
        _exit(3);
    }
    // The store was closed at the end of the try block, so a child that gets here has survived the
    // writes of the close as well.
    _exit(0);
}

enum class Outcome { killed, finished, failed };

// Forks a child and sorts its end: `killed` for SIGKILL alone, `finished` for exit code 0. A
// failed fork or wait, another signal or another exit code is `failed`, so a broken run is not
// taken for a kill.
Outcome runChild(const std::string& path, KillPoint point) {
    const pid_t child = fork();
    if (child == 0) writeTogetherAndDie(path, point);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return Outcome::failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Outcome::killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::finished : Outcome::failed;
}

// Returns true when the child died with the store holding all of the keys.
bool expectAllOrNone(const std::string& path, const std::string& where) {
    const Entries stored = PrefStore::open(path).all();
    // The full result in the order all() gives: BestScore, Tkilled, level4, levelClick,
    // levelFinished3. Capitals sort before small letters.
    Entries all = kTogether;
    all.emplace_back("levelClick", 3);
    std::sort(all.begin(), all.end());
    if (stored == all) return true;
    EXPECT_EQ(stored, (Entries{{"levelClick", 3}})) << where << ": part of the transaction was kept";
    return false;
}

TEST(PrefStoreTransaction, AKillAtAnyMomentLeavesAllOfItOrNone) {
    // Five children for four keys: the last, n = 4, dies with all the keys written but not
    // committed, so it too must leave none.
    for (int n = 0; n <= int(kTogether.size()); ++n) {
        TempFolder folder;
        const std::string path = folder.file("prefs.db");
        ASSERT_EQ(runChild(path, {false, n}), Outcome::killed) << "statement " << n;
        EXPECT_FALSE(expectAllOrNone(path, "before statement " + std::to_string(n)));
    }
    bool sawNone = false;
    bool sawAll = false;
    Outcome outcome = Outcome::killed;
    // Moves the kill one file write further each time, in a fresh folder, until a child makes
    // fewer than n writes and finishes. That way the number of writes SQLite needs is not fixed
    // here.
    for (int n = 1; outcome == Outcome::killed; ++n) {
        ASSERT_LT(n, 200) << "the child never got through";
        TempFolder folder;
        const std::string path = folder.file("prefs.db");
        outcome = runChild(path, {true, n});
        ASSERT_NE(outcome, Outcome::failed) << "file write " << n;
        const bool all = expectAllOrNone(path, "before file write " + std::to_string(n));
        if (outcome == Outcome::finished) {
            EXPECT_TRUE(all) << "a finished child stored all";
        }
        (all ? sawAll : sawNone) = true;
    }
    // At least one kill must have come before the commit took hold; if the first child had simply
    // finished, nothing would have been interrupted.
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawAll);
}

}  // namespace
}  // namespace platform::store
