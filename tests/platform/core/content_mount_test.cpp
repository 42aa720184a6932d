// A content root mounted as a folder or as a zip archive of it reads the same bytes and fails
// with the same lines; paths outside every root stay plain files.
#include "platform/core/content_mount.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/core/text_file.h"
#include "stored_zip.h"

namespace {

namespace fs = std::filesystem;
using platform::core::kContentFileMaxBytes;
using platform::core::mountContent;
using platform::core::readFileBytes;
using platform::core::readTextFile;
using platform::core::stampOf;
using platform::core::TextFileError;
using testing_support::TempFolder;

stored_zip::Bytes bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// A few files, one larger than any first read and one empty, as a folder and as an archive.
std::vector<stored_zip::File> sampleFiles() {
    std::string big;
    for (int i = 0; big.size() < 1200000; ++i) big += std::to_string(i * 7919) + ",";
    std::string binary;
    for (int i = 0; i < 1000; ++i) binary += char(i % 256);
    return {{"build.json", bytesOf(R"({"scenes": []})")},
            {"maps/big.json", bytesOf("[" + big + "0]")},
            {"maps/empty.json", {}},
            {"fonts/face.bin", bytesOf(binary)}};
}

void writeFolder(const fs::path& root, const std::vector<stored_zip::File>& files) {
    for (const auto& [name, data] : files) {
        fs::create_directories((root / name).parent_path());
        testing_support::writeFile((root / name).string(), std::string(data.begin(), data.end()));
    }
}

void writeArchive(const std::string& path, const std::vector<stored_zip::File>& files) {
    const stored_zip::Bytes zip = stored_zip::archive(files);
    testing_support::writeFile(path, std::string(zip.begin(), zip.end()));
}

// The two forms of one content, mounted.
struct TwoRoots {
    TempFolder temp;
    std::string folder = temp.file("content");
    std::string archive = temp.file("content.zip");
    explicit TwoRoots(const std::vector<stored_zip::File>& files = sampleFiles()) {
        writeFolder(folder, files);
        writeArchive(archive, files);
        EXPECT_EQ(mountContent(folder), "");
        EXPECT_EQ(mountContent(archive), "");
    }
    std::vector<std::string> roots() const { return {folder, archive}; }
};

std::string problemOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const TextFileError& e) {
        return e.what();
    }
    return "(read)";
}

TEST(ContentMount, AFolderAndItsArchiveReadTheSameBytes) {
    TwoRoots content;
    for (const auto& [name, data] : sampleFiles())
        for (const std::string& root : content.roots()) {
            const std::string path = root + "/" + name;
            EXPECT_EQ(readFileBytes(path, "map file", kContentFileMaxBytes), data) << path;
            EXPECT_EQ(readTextFile(path, "map file", kContentFileMaxBytes),
                      std::string(data.begin(), data.end()))
                << path;
            EXPECT_TRUE(platform::core::anythingAt(path)) << path;
            ASSERT_TRUE(stampOf(path)) << path;
            EXPECT_EQ(stampOf(path)->size, data.size()) << path;
        }
}

TEST(ContentMount, PathsSpelledAnotherWayReachTheSameFile) {
    TwoRoots content;
    for (const std::string& root : content.roots())
        for (const std::string& spelling :
             {root + "/./build.json", root + "//build.json", root + "/maps/../build.json"})
            EXPECT_EQ(readTextFile(spelling, "build list", kContentFileMaxBytes),
                      R"({"scenes": []})")
                << spelling;
}

// What the reader says is the same whichever form the content takes.
struct Fault {
    const char* name;
    std::string file;
    std::size_t cap;
    std::string problem;
};

const Fault kFaults[] = {
    {"Missing", "maps/none.json", kContentFileMaxBytes, "cannot read the map file"},
    {"Folder", "maps", kContentFileMaxBytes, "is a folder, not a map file"},
    {"OverTheCap", "maps/big.json", std::size_t(1) << 20, "is over the 1 MB limit for a map file"},
};

class ContentMountFault : public ::testing::TestWithParam<Fault> {};

TEST_P(ContentMountFault, AFolderAndItsArchiveSayTheSameLine) {
    TwoRoots content;
    for (const std::string& root : content.roots()) {
        const std::string path = root + "/" + GetParam().file;
        EXPECT_EQ(problemOf([&] { readTextFile(path, "map file", GetParam().cap); }),
                  path + ": " + GetParam().problem);
        EXPECT_EQ(problemOf([&] { readFileBytes(path, "map file", GetParam().cap); }),
                  path + ": " + GetParam().problem);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentMountFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The virtual file system would open a pipe and wait for a writer; the reader must refuse it
// (and a device behind a link) first, as it does for a plain file.
TEST(ContentMount, AMountedFolderRefusesPipesAndDevicesAtOnce) {
    TwoRoots content;
    ASSERT_EQ(::mkfifo((content.folder + "/maps/pipe.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", content.folder + "/maps/endless.json");
    fs::create_symlink("loop.json", content.folder + "/maps/loop.json");
    const std::string notRegular =
        "is not a regular file (a pipe, device or socket), not a map file";
    const std::pair<std::string, std::string> cases[] = {
        {"maps/pipe.json", notRegular},
        {"maps/endless.json", notRegular},
        {"maps/loop.json", "cannot read the map file: Too many levels of symbolic links"},
    };
    for (const auto& [file, problem] : cases) {
        const std::string path = content.folder + "/" + file;
        EXPECT_EQ(problemOf([&] { readTextFile(path, "map file", kContentFileMaxBytes); }),
                  path + ": " + problem);
    }
}

// A link inside a mounted folder is followed, as checkouts and tests make them.
TEST(ContentMount, AMountedFolderFollowsLinksToFiles) {
    TwoRoots content;
    fs::create_symlink("big.json", content.folder + "/maps/alias.json");
    EXPECT_EQ(readTextFile(content.folder + "/maps/alias.json", "map file", kContentFileMaxBytes),
              readTextFile(content.folder + "/maps/big.json", "map file", kContentFileMaxBytes));
}

TEST(ContentMount, ArchivesThatCannotBeReadSayWhyInOneLine) {
    TempFolder temp;
    const stored_zip::Bytes whole = stored_zip::archive(sampleFiles());
    const std::pair<std::string, std::string> cases[] = {
        {"text.zip", "not a zip archive at all"},
        {"cut.zip", std::string(whole.begin(), whole.begin() + long(whole.size() / 2))},
        {"empty.zip", ""},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = temp.file(name);
        testing_support::writeFile(path, bytes);
        EXPECT_EQ(mountContent(path),
                  path + ": cannot open the content archive: not a zip archive, or a damaged one");
        EXPECT_FALSE(platform::core::isMountedArchive(path));
    }
}

// Nothing to mount: the first read names what is wrong, as for any plain path.
TEST(ContentMount, NothingMountableLeavesPathsPlain) {
    TempFolder temp;
    fs::create_symlink("loop", temp.file("loop"));
    for (const std::string& root : {temp.file("absent"), temp.file("loop")}) {
        EXPECT_EQ(mountContent(root), "");
        EXPECT_FALSE(platform::core::anythingAt(root + "/build.json"));
    }
}

// A root's neighbour that shares its name's beginning is not inside it.
TEST(ContentMount, AFileBesideARootIsAPlainFile) {
    TwoRoots content;
    const std::string beside = content.folder + "-settings.toml";
    testing_support::writeFile(beside, "x = 1");
    EXPECT_EQ(readTextFile(beside, "settings file", kContentFileMaxBytes), "x = 1");
    const std::string besideArchive = content.archive + ".toml";
    testing_support::writeFile(besideArchive, "y = 2");
    EXPECT_EQ(readTextFile(besideArchive, "settings file", kContentFileMaxBytes), "y = 2");
}

// A rebuilt archive is what the next engine reads, not the directory of the first mount, and
// the caches that keep what they read by a file's stamp see it changed even where the bytes
// are as long as before.
TEST(ContentMount, AnArchiveWrittenAgainIsMountedAfresh) {
    TempFolder temp;
    const std::string archive = temp.file("content.zip");
    writeArchive(archive, {{"build.json", bytesOf("first")}});
    ASSERT_EQ(mountContent(archive), "");
    EXPECT_EQ(readTextFile(archive + "/build.json", "build list", 100), "first");
    const auto firstStamp = stampOf(archive + "/build.json");
    ASSERT_TRUE(firstStamp);

    // As the packer does: a new file put in place of the old.
    writeArchive(archive + ".part", {{"build.json", bytesOf("again")}, {"levels.json", {}}});
    fs::rename(archive + ".part", archive);
    ASSERT_EQ(mountContent(archive), "");
    EXPECT_EQ(readTextFile(archive + "/build.json", "build list", 100), "again");
    EXPECT_TRUE(platform::core::anythingAt(archive + "/levels.json"));
    EXPECT_NE(stampOf(archive + "/build.json"), firstStamp);
}

// The archive the build makes holds every file of the content folder, byte for byte.
TEST(ContentMount, TheBuiltArchiveHoldsTheContentFolder) {
    const std::string archive = VELMOR_CONTENT_ARCHIVE;
    ASSERT_EQ(mountContent(archive), "");
    ASSERT_TRUE(platform::core::isMountedArchive(archive));
    const fs::path folder = VELMOR_SOURCE_CONTENT_DIR;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), folder).generic_string();
        EXPECT_EQ(readFileBytes(archive + "/" + name, "content file", kContentFileMaxBytes),
                  stored_zip::Bytes(bytesOf(testing_support::readFile(entry.path().string()))))
            << name;
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
