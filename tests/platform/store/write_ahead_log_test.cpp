// A store left with its write-ahead log by a crash. SQLite recovers the log up to the first
// frame that fails its checks and drops the rest; when that drops commits, the store and its log
// are kept beside it as found, and the game goes on with what SQLite recovers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/log_capture.h"
#include "platform/store/pref_store.h"
#include "platform/store/store_files.h"
#include "harness/temp_folder.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;
using platform::testing::copyWithLog;
using platform::testing::damagedCopies;
using platform::testing::flipByte;
using platform::testing::framesOf;
using platform::testing::LogCapture;
using platform::testing::LogFrames;
using testing_support::readFile;
using platform::testing::runSql;
using testing_support::TempFolder;
using testing_support::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;

using Entries = std::vector<std::pair<std::string, int32_t>>;

// Leaves at `path` a store whose log holds, after the table's creation, the commits a = 1,
// b = 2 and c = 3, then lets `edit` change the log's bytes.
void threeCommits(const TempFolder& folder, const std::string& path,
                  const std::function<void(std::string& log, const LogFrames& frames)>& edit) {
    const std::string source = folder.file("source/prefs.db");
    {
        auto store = PrefStore::open(source);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setInt("c", 3);
        copyWithLog(source, path);
    }
    std::string log = readFile(path + "-wal");
    const LogFrames frames = framesOf(log);
    ASSERT_EQ(frames.commits.size(), 4u) << "the table, then one commit a key";
    edit(log, frames);
    writeFile(path + "-wal", log);
}

// The first frame of b's commit.
std::size_t firstFrameOfB(const LogFrames& frames) {
    return frames.commits[1] + 1;
}

std::string numberedKey(int i) {
    return std::string("k").append(std::to_string(i));
}

// After 20 commits the log is checkpointed and restarted by the next write, which overwrites
// its start: the frames beyond are an older generation's, commits among them.
void restartedOverOlderFrames(const TempFolder& folder, const std::string& path) {
    const std::string source = folder.file("source/prefs.db");
    auto store = PrefStore::open(source);
    for (int i = 0; i < 20; ++i) store.setInt(numberedKey(i), i);
    runSql(source, "PRAGMA wal_checkpoint(RESTART)");
    store.setInt("late", 1);
    copyWithLog(source, path);
    const LogFrames frames = framesOf(readFile(path + "-wal"));
    ASSERT_GT(frames.count, 10u);
    ASSERT_TRUE(frames.current[0]);
    ASSERT_FALSE(frames.current.back()) << "the log was not restarted";
}

Entries keysK0ToK19AndLate() {
    Entries entries;
    for (int i = 0; i < 20; ++i) entries.emplace_back(numberedKey(i), i);
    entries.emplace_back("late", 1);
    std::sort(entries.begin(), entries.end());
    return entries;
}

struct LogCase {
    const char* name;
    std::function<void(const TempFolder&, const std::string& path)> make;
    bool damaged;
    Entries recovered;
};
void PrintTo(const LogCase& logCase, std::ostream* out) {
    *out << logCase.name;
}

const LogCase kLogCases[] = {
    {"Intact", [](auto& f, auto& p) { threeCommits(f, p, [](auto&, auto&) {}); }, false,
     {{"a", 1}, {"b", 2}, {"c", 3}}},
    // What a kill while the last commit is being written leaves: that commit never returned.
    {"CutInItsLastCommit",
     [](auto& f, auto& p) {
         threeCommits(f, p, [](std::string& log, const LogFrames& frames) {
             log.resize(frames.pageOffset(frames.commits.back()) + 100);
         });
     },
     false, {{"a", 1}, {"b", 2}}},
    {"RestartedOverOlderFrames", restartedOverOlderFrames, false, keysK0ToK19AndLate()},
    {"PageOfAnEarlierCommitFlipped",
     [](auto& f, auto& p) {
         threeCommits(f, p, [](std::string& log, const LogFrames& frames) {
             flipByte(log, frames.pageOffset(firstFrameOfB(frames)) + 100);
         });
     },
     true, {{"a", 1}}},
    {"SaltOfAnEarlierFrameFlipped",
     [](auto& f, auto& p) {
         threeCommits(f, p, [](std::string& log, const LogFrames& frames) {
             flipByte(log, frames.offset(firstFrameOfB(frames)) + 9);
         });
     },
     true, {{"a", 1}}},
    {"PageOfTheLastCommitFlipped",
     [](auto& f, auto& p) {
         threeCommits(f, p, [](std::string& log, const LogFrames& frames) {
             flipByte(log, frames.pageOffset(frames.commits.back()) + 100);
         });
     },
     true, {{"a", 1}, {"b", 2}}},
    {"HeaderChecksumFlipped",
     [](auto& f, auto& p) {
         threeCommits(f, p, [](std::string& log, const LogFrames&) { flipByte(log, 24); });
     },
     true, {}},
};

class PrefStoreLog : public ::testing::TestWithParam<LogCase> {};

TEST_P(PrefStoreLog, DroppedCommitsKeepTheStoreAndItsLogAsFound) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    GetParam().make(folder, path);
    const std::string storeFound = readFile(path);
    const std::string logFound = readFile(path + "-wal");

    LogCapture log(folder);
    EXPECT_EQ(PrefStore::open(path).all(), GetParam().recovered) << "what SQLite recovers";

    const auto copies = damagedCopies(folder);
    const std::string warning = "its write-ahead log " + path + "-wal is damaged (";
    if (!GetParam().damaged) {
        EXPECT_TRUE(copies.empty());
        EXPECT_THAT(log.text(), Not(HasSubstr("write-ahead log")));
        return;
    }
    ASSERT_EQ(copies.size(), 1u);
    const std::string copy = copies[0].string();
    EXPECT_EQ(readFile(copy), storeFound);
    EXPECT_EQ(readFile(copy + "-wal"), logFound);
    EXPECT_THAT(log.text(), HasSubstr("[warning] preference store " + path + ": " + warning));
    EXPECT_THAT(log.text(), HasSubstr(copy + " and " + copy + "-wal"));

    PrefStore::open(path).setInt("d", 4);
    EXPECT_EQ(damagedCopies(folder).size(), 1u);
    EXPECT_EQ(readFile(copy + "-wal"), logFound) << "the kept log is never written";
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefStoreLog, ::testing::ValuesIn(kLogCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The live log starts over once its damage is kept, so a crash after the next writes leaves a
// log that recovers whole, not the damaged frames behind the new ones.
TEST(PrefStoreLogKept, ACrashAfterItLeavesNothingToKeepAgain) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    threeCommits(folder, path, [](std::string& log, const LogFrames& frames) {
        flipByte(log, frames.pageOffset(firstFrameOfB(frames)) + 100);
    });
    LogCapture log(folder);
    auto store = PrefStore::open(path);
    store.setInt("d", 4);
    const std::string crashed = folder.file("crashed/prefs.db");
    fs::create_directory(folder.file("crashed"));
    copyWithLog(path, crashed);

    EXPECT_EQ(PrefStore::open(crashed).all(), (Entries{{"a", 1}, {"d", 4}}));
    EXPECT_EQ(log.text().find("write-ahead log"), log.text().rfind("write-ahead log")) << log.text();
}

}  // namespace
}  // namespace platform::store
