// A damaged file is kept under a name of its own: whatever already holds the name it would take
// (an earlier copy, only its log, a link) stays as it is.

#include "platform/store/set_aside.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/temp_folder.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

struct TakenCase {
    const char* name;
    const char* takenSuffix;  // after the aside name
    bool asLink;              // a link to nowhere rather than a file
};

TEST(SetAside, ANameAlreadyTakenIsNeverOverwritten) {
    const TakenCase cases[] = {
        {"an earlier copy", "", false},
        {"an earlier copy's log only", "-wal", false},
        {"a link to nowhere", "", true},
    };
    for (const TakenCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.file("s.db");
        writeFile(path, "damaged");
        writeFile(path + "-wal", "its log");
        const std::string taken = freeAsideName(path) + c.takenSuffix;
        if (c.asLink)
            fs::create_symlink(folder.file("nowhere"), taken);
        else
            writeFile(taken, "earlier");

        const std::string aside = setAside(path);
        EXPECT_THAT(aside, StartsWith(path + ".damaged-"));
        EXPECT_NE(aside + c.takenSuffix, taken);
        EXPECT_EQ(readFile(aside), "damaged");
        EXPECT_EQ(readFile(aside + "-wal"), "its log");
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(fs::exists(path + "-wal"));
        if (c.asLink)
            EXPECT_TRUE(fs::is_symlink(taken));
        else
            EXPECT_EQ(readFile(taken), "earlier");
    }
}

TEST(SetAside, AFileThatCannotBeMovedIsReportedAndLeftWhereItIs) {
    TempFolder folder;
    const std::string path = folder.file("absent.db");
    EXPECT_THROW(setAside(path), SetAsideError);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace platform::store
