/*
 * Forks one child per round, each with a folder of its own, and waits for it to end before reading
 * the store it left. A child ended by SIGKILL leads to another round with n one higher. A child
 * that exits with status 0 has its store checked too, and ends the loop.
 */
#include "harness/killed_at_every_write.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness/temp_folder.h"
#include "platform/store/killing_file_layer.h"

namespace testing_support {
namespace {

[[noreturn]] void runChild(const std::string& folder, int n, const ChildToKill& child) {
    try {
        setenv("TMPDIR", folder.c_str(), 1);  // the harness's store outlives the child
        platform::testing::KillingFileLayer::install();
        child(n);
        _exit(6);  // it should have ended itself with the game still up
    } catch (...) {
        _exit(3);
    }
}

void checkStoreIn(const std::filesystem::path& folder, int n, bool finished,
                  const StoreLeft& check) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() != "prefs.db") continue;
        auto store = platform::store::PrefStore::open(entry.path().string());
        check(store, n, finished);
        return;
    }
    ADD_FAILURE() << "the child killed before write " << n << " left no store in " << folder;
}

}  // namespace

void killAtEveryWrite(std::string_view what, int most, const ChildToKill& child,
                      const StoreLeft& check) {
    bool finished = false;
    for (int n = 1; !finished; ++n) {
        // With `most` at 5, children 1 to 4 may run and round 5 fails before its fork.
        ASSERT_LT(n, most) << "the child never got through " << what;
        TempFolder folder;
        const pid_t pid = fork();
        // runChild never returns, so the child cannot run on into this loop or destroy the
        // TempFolder the parent still has to read.
        if (pid == 0) runChild(folder.path().string(), n, child);
        ASSERT_GT(pid, 0) << "no child could be forked";
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Statuses 3 and 6 count as exited too; the assertion on the status keeps them from
        // passing as finished.
        finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the child failed before write " << n;
        } else {
            ASSERT_EQ(WTERMSIG(status), SIGKILL);
        }
        checkStoreIn(folder.path(), n, finished, check);
    }
}

}  // namespace testing_support
