// Outside files that are not what they claim (a FIFO, an endless device, a link loop, a path
// over the system's limit, a file over its cap) fail at once with one line naming the file,
// in the shared reader and in every reader built on it.
#include "platform/core/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "harness/temp_folder.h"
#include "platform/app/detail/settings_text.h"
#include "platform/app/input_script.h"
#include "platform/app/settings.h"
#include "platform/core/data_document.h"

namespace {

using platform::core::readTextFile;
using platform::core::TextFileError;
using testing_support::TempFolder;

// Puts something other than a plain file at `path`.
using Make = std::function<void(const std::string& path)>;

// A plain open of a FIFO for reading waits until someone opens it for writing, so the reader has
// to refuse it without such a wait. A failed ASSERT here leaves only the lambda, and the test goes
// on.
const Make kFifo = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
// Reading /dev/zero never reaches an end. The link also makes the reader judge what the path leads
// to and not the link itself.
const Make kEndless = [](const std::string& path) {
    std::filesystem::create_symlink("/dev/zero", path);
};
// A relative target is looked up in the link's own folder, so a link that holds its own file name
// leads back to itself.
const Make kLoop = [](const std::string& path) {
    std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);
};
const Make kFolder = [](const std::string& path) { std::filesystem::create_directory(path); };
// The path handed to the reader is short and valid. The 300-character name is met only when the
// link is followed, past the 255 that common Linux file systems allow for one name.
const Make kOverLongName = [](const std::string& path) {
    std::filesystem::create_symlink(std::string(300, 'x'), path);
};

struct Damage {
    const char* name;
    Make make;
    std::string problem;
};

// Where the reason follows a colon it is the system's own text for the error. An absent file gives
// the bare sentence, and since the test compares whole strings, an added reason would fail it.
const Damage kDamages[] = {
    {"Fifo", kFifo, "is not a regular file (a pipe, device or socket), not a map file"},
    {"EndlessDevice", kEndless, "is not a regular file (a pipe, device or socket), not a map file"},
    {"LinkLoop", kLoop, "cannot read the map file: Too many levels of symbolic links"},
    {"Folder", kFolder, "is a folder, not a map file"},
    {"NameOverTheLimit", kOverLongName, "cannot read the map file: File name too long"},
    {"Absent", [](const std::string&) {}, "cannot read the map file"},
};

class TextFileDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(TextFileDamage, FailsAtOnceNamingTheFile) {
    TempFolder dir;
    const std::string path = dir.file("m.json");
    GetParam().make(path);
    try {
        readTextFile(path, "map file", platform::core::kContentFileMaxBytes);
        // FAIL returns from the test and throws nothing by default, so the catch below does not
        // take it for the expected error.
        FAIL() << "read";
    } catch (const TextFileError& e) {
        EXPECT_EQ(e.problem(), GetParam().problem);
        EXPECT_EQ(std::string(e.what()), path + ": " + GetParam().problem);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFileDamage, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextFile, APathOverTheSystemLimitIsAnError) {
    // 5005 characters, over the 4096 that Linux allows for a path. Nothing has to be created, as
    // the system refuses the name before looking for it.
    const std::string path = "/tmp/" + std::string(5000, 'y');
    try {
        readTextFile(path, "settings file", platform::core::kSettingsFileMaxBytes);
        FAIL() << "read";
    } catch (const TextFileError& e) {
        EXPECT_EQ(e.problem(), "cannot read the settings file: File name too long");
    }
}

TEST(TextFile, ReadsUpToItsCapAndNamesTheCapPassed) {
    TempFolder dir;
    // 1048576 bytes, which the message calls 1 MB. A file of exactly that size is read whole, one
    // more byte is refused, and an empty file is a valid empty text.
    const size_t cap = size_t(1) << 20;
    testing_support::writeFile(dir.file("at"), std::string(cap, 'a'));
    testing_support::writeFile(dir.file("over"), std::string(cap + 1, 'a'));
    testing_support::writeFile(dir.file("empty"), "");
    EXPECT_EQ(readTextFile(dir.file("at"), "input script", cap).size(), cap);
    EXPECT_EQ(readTextFile(dir.file("empty"), "input script", cap), "");
    try {
        readTextFile(dir.file("over"), "input script", cap);
        FAIL() << "read past the cap";
    } catch (const TextFileError& e) {
        EXPECT_EQ(e.problem(), "is over the 1 MB limit for an input script");
    }
}

// Each reader of outside files, and the words of its one line for a FIFO.
struct Reader {
    const char* name;
    std::function<void(const std::string& path)> read;
    std::string fifoLine;  // "%s" stands for the path
};

// The wording differs by reader: DataDocument puts the root place "/: " before the problem and
// adds "file" to the kind it was given, while the other two put the problem straight after the
// path.
const Reader kReaders[] = {
    {"DataDocument",
     [](const std::string& path) { platform::core::DataDocument::read(path, path, "scene"); },
     "%s: /: is not a regular file (a pipe, device or socket), not a scene file"},
    {"InputScript", [](const std::string& path) { platform::app::readInputScript(path); },
     "%s: is not a regular file (a pipe, device or socket), not an input script"},
    {"SettingsFile",
     [](const std::string& path) { platform::app::detail::readSettingsFile(path, true); },
     "%s: is not a regular file (a pipe, device or socket), not a settings file"},
};

class OutsideReader : public ::testing::TestWithParam<Reader> {};

// A reader that did wait would show up as a test that hangs, not as a failed check. The FIFO and
// the device share one expected line because neither is a regular file.
TEST_P(OutsideReader, RefusesAFifoAndAnEndlessFileWithoutWaiting) {
    for (const Make& make : {kFifo, kEndless}) {
        // A new folder for each pass leaves the name "f" free for the next link or pipe.
        TempFolder dir;
        const std::string path = dir.file("f");
        make(path);
        std::string line = GetParam().fifoLine;
        // The line must hold the mark: without it find gives npos and replace throws.
        line.replace(line.find("%s"), 2, path);
        try {
            GetParam().read(path);
            // Records the failure without returning, so the endless file is still tried after the
            // FIFO was wrongly read.
            ADD_FAILURE() << "read";
        } catch (const std::exception& e) {
            // Caught as std::exception because the readers need not share an error type; only the
            // words are compared.
            EXPECT_EQ(std::string(e.what()), line);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReader, OutsideReader, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
