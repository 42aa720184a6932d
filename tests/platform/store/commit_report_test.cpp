// The store says in the debug log which writes are on disk, so that a crash test can check that
// none of them was lost: a plain write at once, a transaction's writes only once it commits, and
// nothing of a transaction that failed or was abandoned.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform/core/log.h"
#include "platform/store/pref_store.h"
#include "harness/temp_folder.h"

namespace platform::store {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using platform::testing::LogCapture;
using testing_support::TempFolder;

class CommitReport : public ::testing::Test {
protected:
    void SetUp() override { log::setThreshold(log::Level::debug); }
    void TearDown() override { log::setThreshold(log::Level::info); }
    TempFolder folder;
    LogCapture log{folder};
    PrefStore store = PrefStore::open(folder.file("prefs.db"));
};

TEST_F(CommitReport, APlainWriteIsReportedAtOnce) {
    store.setInt("Tkilled", 7);
    EXPECT_THAT(log.text(), HasSubstr("store: committed \"Tkilled\" = 7\n"));
}

TEST_F(CommitReport, ATransactionsWritesAreReportedOnlyWhenItCommits) {
    store.beginTransaction();
    store.setInt("levelFinished1", 1);
    store.setInt("BestScore", 300);
    EXPECT_THAT(log.text(), Not(HasSubstr("committed")));
    store.endTransaction(true);
    EXPECT_THAT(log.text(), HasSubstr("committed \"levelFinished1\" = 1\n"));
    EXPECT_THAT(log.text(), HasSubstr("committed \"BestScore\" = 300\n"));
}

TEST_F(CommitReport, AnAbandonedTransactionReportsNothing) {
    store.beginTransaction();
    store.setInt("levelFinished1", 1);
    store.endTransaction(false);
    EXPECT_THAT(log.text(), Not(HasSubstr("committed")));
    EXPECT_EQ(store.getInt("levelFinished1"), 0);
}

}  // namespace
}  // namespace platform::store
