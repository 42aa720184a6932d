// A run never writes over its own files: an output or a store path that names the store, its
// services file, the settings file or the input script is refused before the run, and the file
// stays as it was.

#include "platform/app/own_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness/program_run.h"
#include "harness/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::readFile;
using testing_support::runVelmor;
using testing_support::TempFolder;
using testing_support::writeFile;

// One run that must be refused. The folder is known only once the case runs, so args, script and
// message carry "{}" in its place; kept is a bare file name. An empty script means that the run
// gets no --input.
struct ClashCase {
    const char* what;
    std::string args;  // "{}" is the folder
    std::string script;
    std::string kept;  // the file that must survive, in the folder
    std::string message;
};

// Replaces each "{}", searching from the front again every time, so the folder's own name must not
// contain one.
std::string inFolder(std::string text, const std::string& folder) {
    for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, folder);
    return text;
}

TEST(OwnFiles, AnOutputOrStorePathOverTheRunsOwnFilesIsRefused) {
    const ClashCase cases[] = {
        {"the state dump over the store", "--dump-state {}/prefs.db", "", "prefs.db",
         "--dump-state: {}/prefs.db is the store (--prefs)"},
        {"the state dump over the services file", "--dump-state {}/prefs-services.db", "",
         "prefs-services.db", "--dump-state: {}/prefs-services.db is the store's services file"},
        {"the state dump over the settings, by another spelling",
         "--dump-state {}/.//settings.toml", "", "settings.toml",
         "is the settings file (--settings)"},
        {"the state dump over a link to the store", "--dump-state {}/link.db", "", "prefs.db",
         "is the store (--prefs)"},
        {"a screenshot over the input script", "--screenshot {}/script.txt", "0.1 key O\n",
         "script.txt", "--screenshot: {}/script.txt is the input script (--input)"},
        {"the script's screenshot over the settings", "", "0.1 screenshot {}/settings.toml\n",
         "settings.toml", "{}/script.txt:1: screenshot: {}/settings.toml is the settings file"},
        {"the store over the settings", "--prefs {}/settings.toml", "", "settings.toml",
         "--prefs: {}/settings.toml is the settings file (--settings)"},
        {"the store over the input script", "--prefs {}/script.txt", "0.1 key O\n", "script.txt",
         "--prefs: {}/script.txt is the input script (--input)"},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string f = folder.path().string();
        writeFile(folder.file("settings.toml"), "# mine\n");
        writeFile(folder.file("prefs.db"), "the store");
        writeFile(folder.file("prefs-services.db"), "the services");
        // A second name for the store: writing through the link would change prefs.db, so that is
        // the file checked afterwards.
        fs::create_symlink(folder.file("prefs.db"), folder.file("link.db"));
        // The two frames bound the run should it start after all.
        std::string args =
            "--frames 2 --settings " + folder.file("settings.toml") + " " + inFolder(c.args, f);
        // Added only where the case brings no --prefs of its own, as a second one would be refused
        // as given twice and hide the clash.
        if (c.args.find("--prefs") == std::string::npos)
            args += " --prefs " + folder.file("prefs.db");
        if (!c.script.empty()) {
            writeFile(folder.file("script.txt"), inFolder(c.script, f));
            args += " --input " + folder.file("script.txt");
        }
        // --headless with --screenshot is refused for a reason of its own, so that case runs
        // without it.
        if (c.args.find("--screenshot") == std::string::npos) args = "--headless " + args;
        const std::string kept = readFile(folder.file(c.kept));
        const auto run = runVelmor(args, "env -u DISPLAY ");
        // The exit status for a refusal, with the reason on stderr.
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_THAT(run.err, HasSubstr(inFolder(c.message, f)));
        // The first line break is also the last character: the message is exactly one line.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        EXPECT_EQ(readFile(folder.file(c.kept)), kept);
    }
}

// A hard link has another path but is the same file. For files that do not exist the paths are
// compared once tidied up, so x/../new equals new although there is no folder x.
TEST(OwnFiles, SameFileComparesByTheFileWhereItExistsAndByThePathWhereNot) {
    TempFolder folder;
    writeFile(folder.file("a"), "a");
    fs::create_hard_link(folder.file("a"), folder.file("hard"));
    EXPECT_TRUE(platform::app::sameFile(folder.file("a"), folder.file("hard")));
    EXPECT_FALSE(platform::app::sameFile(folder.file("a"), folder.file("b")));
    EXPECT_TRUE(platform::app::sameFile(folder.file("x/../new"), folder.file("new")));
    EXPECT_FALSE(platform::app::sameFile(folder.file("new"), folder.file("other")));
}

}  // namespace
