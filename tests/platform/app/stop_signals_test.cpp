// SIGTERM, SIGINT and SIGHUP end a run as closing the window does: a setting changed on the open
// settings screen is saved, and the store is closed. A settings file that cannot take the change
// is left alone, and the player's log says so.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "harness/program_run.h"
#include "harness/temp_folder.h"

namespace {

using ::testing::HasSubstr;
using testing_support::readFile;
using testing_support::runVelmor;
using testing_support::TempFolder;
using testing_support::writeFile;

TEST(StopSignals, EndTheRunWithTheSettingsChangeSaved) {
    for (const char* signal : {"TERM", "INT", "HUP"}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        const std::string settings = folder.file("settings.toml"),
                          script = folder.file("script.txt");
        writeFile(settings, "# mine\n");
        // No quit: the run goes on until the signal comes.
        writeFile(script,
                  "0.5 click Canvas/Settings\n1.0 click Settings/Panel/InvertLook/Control\n");
        const auto run =
            runVelmor("--headless --scene levelMenu --prefs " + folder.file("prefs.db") +
                          " --settings " + settings + " --input " + script,
                      std::string("timeout --preserve-status -s ") + signal + " 5 ");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(readFile(settings), HasSubstr("invert_look = true"));
        EXPECT_THAT(readFile(folder.file("velmor.log")),
                    HasSubstr(std::string("stopping: SIG") + signal));
    }
}

TEST(StopSignals, AReadOnlySettingsFileIsLeftAloneAndTheLogSaysSo) {
    TempFolder folder;
    const std::string settings = folder.file("settings.toml"), script = folder.file("script.txt");
    writeFile(settings, "# mine\n");
    chmod(settings.c_str(), 0444);
    writeFile(script,
              "0.5 click Canvas/Settings\n1.0 click Settings/Panel/InvertLook/Control\n2.0 quit\n");
    const auto run = runVelmor("--headless --scene levelMenu --prefs " + folder.file("prefs.db") +
                               " --settings " + settings + " --input " + script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(settings), "# mine\n");
    EXPECT_THAT(readFile(folder.file("velmor.log")),
                HasSubstr(settings + ": cannot save the settings: the file is read-only\n"));
    chmod(settings.c_str(), 0644);
}

}  // namespace
