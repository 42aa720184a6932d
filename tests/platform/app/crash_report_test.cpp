// A fatal signal leaves a readable report beside the store and still ends the process by that
// signal. Each case crashes a forked child, so the test process itself survives.

#include "platform/app/crash_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/core/log.h"

namespace platform::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing_support::readFile;
using testing_support::TempFolder;

std::vector<std::filesystem::path> reportsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("crash-", 0) == 0) found.push_back(entry.path());
    return found;
}

// Runs `crash` in a child that has the handler installed; returns how the child ended.
int statusOfCrashingChild(const TempFolder& folder, int signal) {
    pid_t child = fork();
    if (child == 0) {
        log::setEcho(false);
        log::setThreshold(log::Level::info);  // whatever an earlier test in this process left
        installCrashReport(folder.path().string());
        for (int i = 0; i < 60; ++i) log::info("line " + std::to_string(i));
        noteCrashScene("sere_kani");
        noteCrashFrame(1234);
        ::raise(signal);
        _exit(0);  // not reached: the report's handler lets the signal end the process
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

class CrashReport : public ::testing::TestWithParam<std::pair<int, const char*>> {};

TEST_P(CrashReport, NamesSignalSceneFrameLastLinesAndBacktrace) {
    const auto [signal, name] = GetParam();
    TempFolder folder;
    int status = statusOfCrashingChild(folder, signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited normally";
    EXPECT_EQ(WTERMSIG(status), signal);

    auto reports = reportsIn(folder.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string text = readFile(reports[0].string());
    EXPECT_THAT(text, HasSubstr("signal: " + std::to_string(signal) + " (" + name + ")\n"));
    EXPECT_THAT(text, HasSubstr("scene: sere_kani\n"));
    EXPECT_THAT(text, HasSubstr("frame: 1234\n"));
    // The last fifty lines, oldest first; earlier ones are gone.
    EXPECT_THAT(text, HasSubstr("[info] line 10\n[info] line 11\n"));
    EXPECT_THAT(text, HasSubstr("[info] line 59\n"));
    EXPECT_THAT(text, Not(HasSubstr("[info] line 9\n")));
    const auto trace = text.find("backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    EXPECT_GT(text.size(), trace + 20) << "no frames after the backtrace heading";
    // Frames are named by the module that holds them: the signal was raised in the C library.
    EXPECT_THAT(text.substr(trace), HasSubstr("\n#0 0x"));
    EXPECT_THAT(text.substr(trace), HasSubstr("libc.so")) << text.substr(trace);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashReport,
                         ::testing::Values(std::pair{SIGSEGV, "SIGSEGV"},
                                           std::pair{SIGABRT, "SIGABRT"},
                                           std::pair{SIGFPE, "SIGFPE"}, std::pair{SIGILL, "SIGILL"},
                                           std::pair{SIGBUS, "SIGBUS"}),
                         [](const auto& info) { return std::string(info.param.second); });

TEST(CrashReportName, IsTheUtcTimeWithoutSeparators) {
    EXPECT_EQ(crashFileName(0), "crash-19700101-000000.log");
    EXPECT_EQ(crashFileName(951868799), "crash-20000229-235959.log");  // a leap day
    EXPECT_EQ(crashFileName(1798162200), "crash-20261225-013000.log");
}

}  // namespace
}  // namespace platform::app
