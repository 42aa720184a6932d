#pragma once
// SIGTERM, SIGINT and SIGHUP end the run the way closing the window does: the run loop sees the
// request after its frame, so the settings are saved and the store is closed as at any end.
// The handler only sets a flag; a signal that comes again while the run ends changes nothing.

namespace platform::app {

// Installs the handlers until the scope ends, when the ones before are put back. Installed
// before the window opens, so that the window library keeps them rather than its own.
class StopSignalsScope {
  public:
    StopSignalsScope();
    ~StopSignalsScope();
    StopSignalsScope(const StopSignalsScope&) = delete;
    StopSignalsScope& operator=(const StopSignalsScope&) = delete;
};

// The signal that asked the run to stop, or 0.
int stopSignal();
// "SIGTERM", "SIGINT" or "SIGHUP".
const char* stopSignalName(int signal);

}  // namespace platform::app
