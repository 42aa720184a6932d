// One store, one game: the lock beside the store refuses a second holder by name and goes with
// its holder, however the holder ends.

#include "platform/store/store_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "harness/temp_folder.h"
#include "platform/store/pref_store.h"

namespace {

using platform::store::StoreError;
using platform::store::StoreLock;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

// Takes the lock on `storePath` and gives the refusal as text: the StoreError's message, or ""
// when the lock was granted. A granted lock ends with the try block, so a probe leaves the store
// free for the next one.
std::string refusal(const std::string& storePath) {
    try {
        StoreLock second = StoreLock::take(storePath);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

TEST(StoreLock, ASecondHolderIsRefusedWithTheStoreAndTheFirstHoldersProcess) {
    const TempFolder folder;
    const std::string path = folder.file("saves/prefs.db");
    // Held in an optional so that reset() can end the holder in mid-test.
    std::optional<StoreLock> first(StoreLock::take(path));
    const std::string self = std::to_string(getpid());
    EXPECT_EQ(readFile(path + ".lock"), self + "\n");
    // Both takes come from this one process, so the lock must refuse its own process too, which
    // POSIX fcntl record locks would not do.
    EXPECT_EQ(refusal(path), path + ": in use by another velmor (process " + self + ")");
    first.reset();
    EXPECT_EQ(refusal(path), "") << "free once the holder lets go";
}

TEST(StoreLock, AnotherStoreInTheSameFolderIsFree) {
    const TempFolder folder;
    const StoreLock first = StoreLock::take(folder.file("prefs.db"));
    EXPECT_EQ(refusal(folder.file("other.db")), "");
}

// What a holder leaves behind never blocks: a lock file whatever its text, from a killed game.
struct LeftBehindCase {
    const char* name;
    const char* text;
};

const LeftBehindCase kLeftBehind[] = {
    {"ProcessIdOfAGoneGame", "999999\n"},
    {"Empty", ""},
    {"Garbage", "\x01\xff not a process\n"},
};

// GoogleTest calls this to show the parameter, instead of dumping the struct's bytes.
void PrintTo(const LeftBehindCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreLockLeftBehind : public ::testing::TestWithParam<LeftBehindCase> {};

TEST_P(StoreLockLeftBehind, IsTakenOver) {
    const TempFolder folder;
    const std::string path = folder.file("prefs.db");
    writeFile(path + ".lock", GetParam().text);
    const StoreLock lock = StoreLock::take(path);
    EXPECT_EQ(readFile(path + ".lock"), std::to_string(getpid()) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Files, StoreLockLeftBehind, ::testing::ValuesIn(kLeftBehind),
                         [](const auto& info) { return std::string(info.param.name); });

// The child takes the lock and reports it through the pipe; the parent probes the lock, kills the
// child and probes again.
TEST(StoreLock, GoesWithAHolderKilledBySigkill) {
    const TempFolder folder;
    const std::string path = folder.file("prefs.db");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const StoreLock held = StoreLock::take(path);
        (void)!write(ready[1], "x", 1);
        // pause() returns after a handled signal, hence the loop: the child must hold the lock
        // until it is killed.
        for (;;) pause();
    }
    char c;
    // Blocks until the child has the lock; without it the probe below could come first and find
    // the store free.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_THAT(refusal(path), ::testing::HasSubstr("(process " + std::to_string(child) + ")"));
    kill(child, SIGKILL);
    // The signal is only sent by kill(); waiting for the child's end makes sure its lock is gone
    // before the last probe.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // SIGKILL runs no destructors, so the file stays: its presence alone must not count as a held
    // lock.
    EXPECT_TRUE(std::filesystem::exists(path + ".lock")) << "left behind";
    EXPECT_EQ(refusal(path), "");
}

}  // namespace
