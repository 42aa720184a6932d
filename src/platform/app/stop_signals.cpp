#include "platform/app/stop_signals.h"

#include <csignal>

namespace platform::app {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile std::sig_atomic_t g_stopSignal = 0;
struct sigaction g_before[3];

void onStopSignal(int signal) {
    g_stopSignal = signal;
}

}  // namespace

StopSignalsScope::StopSignalsScope() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    // No reset after the first: a hang-up or a supervisor's stop may come twice (to the process
    // and to its group), and the second must not cut the save short.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &action, &g_before[i]);
}

StopSignalsScope::~StopSignalsScope() {
    for (int i = 0; i < 3; ++i) sigaction(kStopSignals[i], &g_before[i], nullptr);
}

int stopSignal() {
    return g_stopSignal;
}

const char* stopSignalName(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
    }
    return "a signal";
}

}  // namespace platform::app
