// The velmor program with a damaged save file: the player's own log, velmor.log beside the
// store, says what was set aside and where, and the game starts; and with a store another game
// holds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/store/pref_store.h"
#include "platform/store/store_files.h"
#include "harness/program_run.h"
#include "harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::copyWithLog;
using platform::testing::damagedCopies;
using platform::testing::flipByte;
using platform::testing::framesOf;
using testing_support::ProgramRun;
using testing_support::readFile;
using testing_support::runVelmor;
using testing_support::TempFolder;
using testing_support::writeFile;
using ::testing::HasSubstr;

// The run gets its own settings file from the test's folder, so it does not depend on one the
// machine may have.
ProgramRun runOneFrame(const TempFolder& folder, const std::string& args) {
    writeFile(folder.file("defaults.toml"), "# defaults\n");
    return runVelmor("--headless --frames 1 --settings " + folder.file("defaults.toml") + " " + args);
}

void garbageStore(const TempFolder&, const std::string& path) {
    std::string bytes;
    // A fixed pattern, the same on each run: i = 0 gives 13 and i = 1 gives 7932 % 251 = 151. It
    // lacks the header of an SQLite file, hence "file is not a database" in the expected line.
    for (int i = 0; i < 3000; ++i) bytes.push_back(char((i * 7919 + 13) % 251));
    writeFile(path, bytes);
}

// The log of three commits with a byte of the second one's page flipped.
void storeWithDamagedLog(const TempFolder& folder, const std::string& path) {
    const std::string source = folder.file("source/prefs.db");
    {
        // The copy is made while the store is still open: closing the last connection to an SQLite
        // database normally folds the write-ahead log into it and removes the log.
        auto store = platform::store::PrefStore::open(source);
        for (const char* key : {"levelFinished1", "level2", "Tkilled"}) store.setInt(key, 1);
        copyWithLog(source, path);
    }
    std::string log = readFile(path + "-wal");
    const auto frames = framesOf(log);
    ASSERT_EQ(frames.commits.size(), 4u);
    // Frames are checksummed, so one changed byte is enough. The frame after commits[1] belongs to
    // the third of four commits, so the third and fourth are lost: the "2 commits" of the expected
    // line.
    flipByte(log, frames.pageOffset(frames.commits[1] + 1) + 100);
    writeFile(path + "-wal", log);
}

// `make` leaves a damaged store at the path it is given. `logLine` is a function because the
// folder and the name of the kept copy are known only when the test runs.
struct DamageCase {
    const char* name;
    std::function<void(const TempFolder&, const std::string& path)> make;
    std::function<std::string(const std::string& path, const std::string& kept)> logLine;
};
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

class ProgramDamagedStore : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ProgramDamagedStore, VelmorLogSaysWhatWasSetAsideAndWhere) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    GetParam().make(folder, path);
    // Read before the run, because the program may put a fresh store at this path.
    const std::string found = readFile(path);

    const ProgramRun run = runOneFrame(folder, "--prefs " + path);
    ASSERT_EQ(run.status, 0) << run.err;

    const auto kept = damagedCopies(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0].string()), found);
    const std::string playerLog = readFile(folder.file("velmor.log"));
    EXPECT_THAT(playerLog, HasSubstr(GetParam().logLine(path, kept[0].string()))) << playerLog;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProgramDamagedStore,
    ::testing::Values(
        DamageCase{"Store", garbageStore,
                   [](const std::string& path, const std::string& kept) {
                       return "[warning] preference store " + path +
                              " is damaged (file is not a database); moved it to " + kept +
                              " and started a fresh store";
                   }},
        DamageCase{"WriteAheadLog", storeWithDamagedLog,
                   [](const std::string& path, const std::string& kept) {
                       return "[warning] preference store " + path + ": its write-ahead log " +
                              path + "-wal is damaged (frame 6 of 9 fails its checks, so 2 " +
                              "commits from there on would be dropped); kept a copy of the " +
                              "store and its log as " + kept + " and " + kept + "-wal";
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A second game on a store is refused at start-up, in one line naming the store and the game
// holding it, and leaves the store alone; a game killed by SIGKILL leaves no lock behind.
TEST(ProgramStoreLock, ASecondGameOnOneStoreExitsTwoNamingTheHolder) {
    const TempFolder folder;
    const std::string store = folder.file("prefs.db");
    writeFile(folder.file("defaults.toml"), "# defaults\n");
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        // The frame count only has to outlast the test. Replacing the child by the game makes
        // `first` the game's own process id, which the lock file and the refusal are compared
        // with.
        execl(VELMOR_BINARY, VELMOR_BINARY, "--headless", "--frames", "100000000", "--settings",
              folder.file("defaults.toml").c_str(), "--prefs", store.c_str(), nullptr);
        // Reached only when execl fails; _exit skips the destructors of the objects copied from
        // the test, such as `folder`.
        _exit(127);
    }
    // Ended however the test ends, so that no game outlives it.
    struct KilledAtTheEnd {
        pid_t pid;
        void now() {
            // kill with pid 0 would signal the test's whole process group. The check also lets the
            // destructor run after an explicit now().
            if (pid <= 0) return;
            kill(pid, SIGKILL);
            // kill returns before the process is gone; waiting makes sure the game has ended
            // before the next one starts.
            waitpid(pid, nullptr, 0);
            pid = 0;
        }
        ~KilledAtTheEnd() { now(); }
    } running{first};
    const std::string holder = std::to_string(first) + "\n";
    // Polls for at most 1000 times 10 ms, about 10 seconds. The newline is part of the comparison,
    // so a half-written number does not pass.
    for (int wait = 0; wait < 1000 && readFile(store + ".lock") != holder; ++wait) usleep(10000);
    ASSERT_EQ(readFile(store + ".lock"), holder);
    for (int wait = 0; wait < 1000 && !fs::exists(store); ++wait) usleep(10000);

    const ProgramRun second = runOneFrame(folder, "--prefs " + store);
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.err,
              "velmor: " + store + ": in use by another velmor (process " + std::to_string(first) + ")\n");

    running.now();
    const ProgramRun after = runOneFrame(folder, "--prefs " + store);
    EXPECT_EQ(after.status, 0) << after.err;
}

}  // namespace
