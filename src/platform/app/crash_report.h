#pragma once
// On a fatal signal the program leaves crash-<time>.log in a folder (the store's): the signal,
// the scene, the frame number, the last log lines and a backtrace. The handler allocates
// nothing and calls only async-signal-safe functions; the store needs no care, as every write
// to it was committed when it was made.

#include <string>
#include <string_view>

namespace platform::app {

// Installs the handler for SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS; reports go to `folder`.
// A second call only changes the folder.
void installCrashReport(const std::string& folder);
// What the report names; cheap enough to call every frame.
void noteCrashScene(std::string_view name);
void noteCrashFrame(long frame);

// The report's file name for a time in seconds since 1970 (UTC): "crash-20261225-013000.log".
std::string crashFileName(long long secondsSinceEpoch);

}  // namespace platform::app
