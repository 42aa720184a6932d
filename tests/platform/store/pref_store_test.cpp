#include "platform/store/pref_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/file_size_limit.h"
#include "platform/store/log_capture.h"
#include "platform/store/scoped_env.h"
#include "platform/store/sqlite_damage.h"
#include "platform/store/store_files.h"
#include "harness/temp_folder.h"

namespace platform::store {
namespace {

namespace fs = std::filesystem;
using platform::testing::FileSizeLimit;
using platform::testing::damagedCopies;
using platform::testing::LogCapture;
using testing_support::readFile;
using platform::testing::runSql;
using platform::testing::ScopedEnv;
using testing_support::TempFolder;
using testing_support::writeFile;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Entries = std::vector<std::pair<std::string, int32_t>>;

TEST(PrefStoreValues, AbsentKeyReadsZero) {
    TempFolder folder;
    auto store = PrefStore::open(folder.file("prefs.db"));
    EXPECT_EQ(store.getInt("levelFinished12"), 0);
    // Reading a missing key must not create it.
    EXPECT_TRUE(store.all().empty());
}

TEST(PrefStoreValues, LaterWriteReplacesEarlier) {
    TempFolder folder;
    auto store = PrefStore::open(folder.file("prefs.db"));
    store.setInt("levelFinished12", 1);
    store.setInt("levelFinished12", 3);
    EXPECT_EQ(store.getInt("levelFinished12"), 3);
    // One entry, so the second write replaced the first and did not add a row.
    EXPECT_EQ(store.all(), (Entries{{"levelFinished12", 3}}));
}

TEST(PrefStoreValues, KeepsEveryInt32Exactly) {
    TempFolder folder;
    auto store = PrefStore::open(folder.file("prefs.db"));
    // The key is reused, so 0 has to take the place of a stored -1 and is not just the answer for
    // a missing key.
    for (int32_t value :
         {std::numeric_limits<int32_t>::min(), -1, 0, 1, std::numeric_limits<int32_t>::max()}) {
        store.setInt("score", value);
        EXPECT_EQ(store.getInt("score"), value);
    }
}

TEST(PrefStoreValues, KeysAreCaseSensitive) {
    TempFolder folder;
    auto store = PrefStore::open(folder.file("prefs.db"));
    store.setInt("Level", 1);
    store.setInt("level", 2);
    EXPECT_EQ(store.getInt("Level"), 1);
    EXPECT_EQ(store.getInt("level"), 2);
    EXPECT_EQ(store.getInt("LEVEL"), 0);
}

// Keys that would break or rewrite the SQL if they were pasted into it.
TEST(PrefStoreValues, KeysAreStoredAsTextNeverAsSql) {
    // The last key needs its length, 4 + 1 + 4 = 9, because a plain literal would end at the zero
    // byte.
    const std::vector<std::string> keys = {
        "it's",
        "\"quoted\"",
        "a; DROP TABLE prefs; --",
        "x') ; DELETE FROM prefs; --",
        "100% _like_",
        "?1 :name @p $v",
        "Sere Kan saved \xF0\x9F\x8E\xAF",
        "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",
        "",
        std::string("with\0zero", 9),
    };
    TempFolder folder;
    auto store = PrefStore::open(folder.file("prefs.db"));
    Entries expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Values run from 10 to 19, so none can be confused with the 0 that a missing key gives.
        store.setInt(keys[i], int32_t(i) + 10);
        expected.emplace_back(keys[i], int32_t(i) + 10);
    }
    // std::string compares byte by byte, and all() is expected to return its keys in the same
    // order.
    std::sort(expected.begin(), expected.end());
    for (const auto& [key, value] : expected) EXPECT_EQ(store.getInt(key), value) << key;
    // The key with a zero byte inside must be stored whole; cut short, it would answer to this
    // name.
    EXPECT_EQ(store.getInt("with"), 0);
    EXPECT_EQ(store.all(), expected);
}

TEST(PrefStoreValues, AllIsSortedByKey) {
    TempFolder folder;
    auto store = PrefStore::open(folder.file("prefs.db"));
    store.setInt("levelFinished2", 1);
    store.setInt("coins", 40);
    store.setInt("levelFinished10", 1);
    // The order is that of text and not of numbers: "levelFinished10" comes before
    // "levelFinished2" because '1' sorts before '2'.
    EXPECT_EQ(store.all(), (Entries{{"coins", 40}, {"levelFinished10", 1}, {"levelFinished2", 1}}));
}

TEST(PrefStoreValues, DeleteAllRemovesEveryKeyAndStoreStaysUsable) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    {
        auto store = PrefStore::open(path);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.deleteAll();
        EXPECT_TRUE(store.all().empty());
        EXPECT_EQ(store.getInt("a"), 0);
        store.setInt("c", 3);
    }
    // Only the key written after deleteAll() is left, so both the removal and the later write
    // reached the file.
    EXPECT_EQ(PrefStore::open(path).all(), (Entries{{"c", 3}}));
}

TEST(PrefStoreValues, MovedStoreKeepsWorking) {
    TempFolder folder;
    auto first = PrefStore::open(folder.file("one.db"));
    first.setInt("k", 5);
    PrefStore moved = std::move(first);
    EXPECT_EQ(moved.getInt("k"), 5);
    auto other = PrefStore::open(folder.file("two.db"));
    // Assigning over an open store makes it give up two.db and take over one.db, as path()
    // confirms below.
    other = std::move(moved);
    other.setInt("k", 6);
    EXPECT_EQ(other.getInt("k"), 6);
    EXPECT_EQ(other.path(), folder.file("one.db"));
}

// A hand-edited file may hold anything in the value column.
TEST(PrefStoreValues, OddStoredValuesAreClampedAndReportedOnce) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    // This first open creates the table that the raw INSERT needs. The temporary store is closed
    // at the end of the statement, before other code touches the file.
    PrefStore::open(path).setInt("seed", 0);
    // 10000000000 is above the largest int32, 2147483647, so it reads as that limit, and its
    // negative as the lowest one. 2.75 loses its fraction and a word reads as 0.
    runSql(path,
           "INSERT INTO prefs VALUES('big', 10000000000), ('small', -10000000000), "
           "('real', 2.75), ('text', 'seven')");
    LogCapture log(folder);
    auto store = PrefStore::open(path);
    EXPECT_EQ(store.getInt("big"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.getInt("small"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.getInt("real"), 2);
    EXPECT_EQ(store.getInt("text"), 0);
    EXPECT_EQ(store.all(), (Entries{{"big", std::numeric_limits<int32_t>::max()},
                                    {"real", 2},
                                    {"seed", 0},
                                    {"small", std::numeric_limits<int32_t>::min()},
                                    {"text", 0}}));
    const std::string text = log.text();
    EXPECT_THAT(text, HasSubstr("[warning] preference store " + path));
    // Equal first and last positions mean a single message, although four reads and then all() met
    // odd values.
    EXPECT_EQ(text.find("32-bit"), text.rfind("32-bit")) << text;
}

TEST(PrefStorePersistence, ValuesSurviveReopen) {
    TempFolder folder;
    // Neither folder exists yet, so open() has to create both levels.
    const std::string path = folder.file("nested/deeper/prefs.db");
    PrefStore::open(path).setInt("levelFinished1", 1);
    auto reopened = PrefStore::open(path);
    EXPECT_EQ(reopened.getInt("levelFinished1"), 1);
}

TEST(PrefStorePersistence, SecondStoreOnSameFileSeesEachWrite) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    // Both stores stay open together. One that kept values in memory and did not go back to the
    // file would miss the other's writes.
    auto writer = PrefStore::open(path);
    auto reader = PrefStore::open(path);
    writer.setInt("coins", 12);
    EXPECT_EQ(reader.getInt("coins"), 12);
    reader.setInt("coins", 13);
    EXPECT_EQ(writer.getInt("coins"), 13);
    EXPECT_EQ(writer.all(), reader.all());
}

// Ways a save file turns up damaged, each producing the file's bytes in a folder.
struct DamageCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    std::function<void(const std::string& path)> damage;
};
// GoogleTest finds this by argument type and prints the case's name with it, where it would
// otherwise dump the struct's bytes.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

void writeGarbage(const std::string& path) {
    std::string bytes;
    // The bytes are the same on every run: i = 0 gives 13 and i = 1 gives 7932 % 251 = 151.
    for (int i = 0; i < 3000; ++i) bytes.push_back(char((i * 7919 + 13) % 251));
    writeFile(path, bytes);
}

void writeTruncatedStore(const std::string& path) {
    {
        // The inner block closes the store before the file is measured and cut.
        auto store = PrefStore::open(path);
        for (int i = 0; i < 2000; ++i) store.setInt("levelFinished" + std::to_string(i), i);
    }
    const auto size = fs::file_size(path);
    // Makes sure the store has grown over several pages, so that halving it removes real content
    // while the start of the file stays readable. A failed ASSERT leaves only this helper, not the
    // test that called it.
    ASSERT_GT(size, 16384u);
    fs::resize_file(path, size / 2);
}

// The keys a whole campaign leaves, in a store closed cleanly (its log checkpointed).
void writeCampaignStore(const std::string& path) {
    auto store = PrefStore::open(path);
    for (int level = 1; level <= 20; ++level) {
        store.setInt("levelFinished" + std::to_string(level), 1);
        store.setInt("level" + std::to_string(level + 1), 1);
    }
    store.setInt("Tkilled", 134);
    store.setInt("BestScore", 9000);
}

// Damage the quick check passes; the full check finds it.
void writeStoreCutOneByteShort(const std::string& path) {
    writeCampaignStore(path);
    platform::testing::cutOneByteShort(path);
    platform::testing::expectIntegrityCheckFails(path);
}

void writeStoreWithAKeyFlipped(const std::string& path) {
    writeCampaignStore(path);
    platform::testing::flipFourBytesOf(path, "levelFinished17");
    platform::testing::expectIntegrityCheckFails(path);
}

void writeWrongShape(const std::string& path) {
    // A sound SQLite file whose prefs table has the wrong columns: the damage lies in the schema
    // and not in the bytes.
    runSql(path,
           "CREATE TABLE prefs(name TEXT, score REAL, extra BLOB); "
           "INSERT INTO prefs VALUES('x', 1.5, NULL)");
}

void writeViewNamedPrefs(const std::string& path) {
    // The name prefs exists but belongs to a view, so looking for the name alone would not reveal
    // the problem.
    runSql(path, "CREATE TABLE other(k TEXT, v INTEGER); CREATE VIEW prefs AS SELECT * FROM other");
}

class PrefStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefStoreDamage, FileIsMovedAsideUntouchedAndFreshStoreWorks) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    GetParam().damage(path);
    const std::string original = readFile(path);
    // Written last, because some damage functions open the path through SQLite, which would deal
    // with a -wal file lying beside it.
    writeFile(path + "-wal", "stale log bytes");

    LogCapture log(folder);
    auto store = PrefStore::open(path);

    const auto copies = damagedCopies(folder);
    // The side log moved along with the file is not counted as a copy of its own.
    ASSERT_EQ(copies.size(), 1u);
    const std::string aside = copies[0].string();
    EXPECT_THAT(aside, StartsWith(path + ".damaged-"));
    EXPECT_EQ(readFile(aside), original);
    // The log keeps its name relative to the database, so the two still belong together after the
    // move.
    EXPECT_EQ(readFile(aside + "-wal"), "stale log bytes");
    EXPECT_THAT(log.text(), HasSubstr("[warning] preference store " + path));
    EXPECT_THAT(log.text(), HasSubstr(aside));

    EXPECT_TRUE(store.all().empty());
    store.setInt("levelFinished1", 1);
    EXPECT_EQ(PrefStore::open(path).getInt("levelFinished1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrefStoreDamage,
                         ::testing::Values(DamageCase{"GarbageBytes", writeGarbage},
                                           DamageCase{"TruncatedStore", writeTruncatedStore},
                                           DamageCase{"CutOneByteShort", writeStoreCutOneByteShort},
                                           DamageCase{"FourBytesOfAKeyFlipped",
                                                      writeStoreWithAKeyFlipped},
                                           DamageCase{"PrefsTableOfWrongShape", writeWrongShape},
                                           DamageCase{"PrefsIsAView", writeViewNamedPrefs}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreDamageRepeated, EachDamagedFileGetsItsOwnName) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    LogCapture log(folder);
    writeFile(path,
              "first garbage, long enough to be read as a header........................."
              "............................................................");
    // The store returned here is dropped at once, which closes the fresh file before the next
    // garbage overwrites it.
    PrefStore::open(path);
    writeFile(path,
              "second garbage, also long enough to be read as a header..................."
              "............................................................");
    // The two opens can fall within the same second, so a name made from the time alone could
    // clash and lose the first copy.
    PrefStore::open(path);

    std::vector<std::string> contents;
    for (const auto& copy : damagedCopies(folder)) contents.push_back(readFile(copy.string()));
    // Sorting by content keeps the checks independent of the order in which the copies are listed.
    std::sort(contents.begin(), contents.end());
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_THAT(contents[0], StartsWith("first garbage"));
    EXPECT_THAT(contents[1], StartsWith("second garbage"));
}

TEST(PrefStoreForeignTables, StoreWithOtherTablesBesidePrefsIsKept) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    PrefStore::open(path).setInt("coins", 3);
    // An extra table must not be taken for damage, unlike a prefs table of the wrong shape.
    runSql(path, "CREATE TABLE added_later(x INTEGER)");
    EXPECT_EQ(PrefStore::open(path).getInt("coins"), 3);
    EXPECT_TRUE(damagedCopies(folder).empty());
}

struct UnusableCase {
    const char* name;
    // Sets up the obstacle inside the folder and returns the path that the test then tries to
    // open.
    std::function<std::string(const TempFolder&)> makePath;
};
void PrintTo(const UnusableCase& location, std::ostream* out) {
    *out << location.name;
}

class PrefStoreUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(PrefStoreUnusable, OpenThrowsNamingThePath) {
    TempFolder folder;
    const std::string path = GetParam().makePath(folder);
    // Caught by hand because the message is checked too. FAIL() reports an open that succeeds, and
    // an exception of another type escapes and fails the test.
    try {
        PrefStore::open(path);
        FAIL() << "opened " << path;
    } catch (const StoreError& error) {
        EXPECT_THAT(error.what(), StartsWith("cannot open preference store " + path + ": "));
        // The message has to stay on one line.
        EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Locations, PrefStoreUnusable,
    ::testing::Values(UnusableCase{"FolderIsARegularFile",
                                   [](const TempFolder& folder) {
                                       writeFile(folder.file("file"), "not a folder");
                                       // The path needs a folder where a regular file already
                                       // stands.
                                       return folder.file("file/prefs.db");
                                   }},
                      UnusableCase{"FolderUnderARegularFile",
                                   [](const TempFolder& folder) {
                                       writeFile(folder.file("file"), "not a folder");
                                       // Here a folder would have to be created below a regular
                                       // file, so it is the creation that cannot succeed.
                                       return folder.file("file/velmor/prefs.db");
                                   }},
                      UnusableCase{"PathIsAFolder",
                                   [](const TempFolder& folder) {
                                       // A folder already holds the store's own name.
                                       fs::create_directory(folder.file("prefs.db"));
                                       return folder.file("prefs.db");
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrefStoreFailures, WriteOnFullDiskIsLoggedAndSavedValuesSurvive) {
    TempFolder folder;
    const std::string path = folder.file("prefs.db");
    LogCapture log(folder);
    auto store = PrefStore::open(path);
    store.setInt("levelFinished1", 1);
    {
        // Eight keys of 64 KiB come to 512 KiB, twice what one file may hold under the limit, so
        // the saves run into it. The limit ends with the block.
        FileSizeLimit limit(256 * 1024);
        const std::string bulky(64 * 1024, 'k');
        for (int i = 0; i < 8; ++i) store.setInt(bulky + std::to_string(i), i);
    }
    EXPECT_THAT(log.text(), HasSubstr("[error] preference store " + path + ": cannot save key"));
    // The failed saves threw nothing, and the value stored before them can still be read.
    EXPECT_EQ(store.getInt("levelFinished1"), 1);
    // The same open store must take writes again once there is room, without being reopened.
    store.setInt("levelFinished2", 1);
    auto reopened = PrefStore::open(path);
    EXPECT_EQ(reopened.getInt("levelFinished1"), 1);
    EXPECT_EQ(reopened.getInt("levelFinished2"), 1);
}

// The folder follows the XDG rule (user_folders_test.cpp); the file is velmor/prefs.db in it.
TEST(PrefStorePath, IsVelmorPrefsDbInThePlayersDataFolder) {
    ScopedEnv data("XDG_DATA_HOME", "/data");
    EXPECT_EQ(defaultPrefsPath(), "/data/velmor/prefs.db");
}

}  // namespace
}  // namespace platform::store
