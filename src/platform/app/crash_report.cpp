/*
 * Writes a crash file from a signal handler, out of state prepared beforehand.
 * installCrashReport() stores the folder and hooks the signals, while the two note functions keep
 * the scene and frame current in the same static state. On a signal the handler builds the file
 * name, writes the report in pieces, prints one line to standard error and raises the signal
 * again. Its text goes through fixed buffers, since the heap may be unusable at that moment.
 */
#include "platform/app/crash_report.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/core/log.h"

namespace platform::app {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kBacktraceDepth = 64;

// Filled before any crash, read by the handler: fixed arrays, no allocation.
struct CrashState {
    std::array<char, 4096> folder{};
    std::array<char, 128> scene{};
    volatile long frame = 0;
    bool installed = false;
};

// installCrashReport() calls this before it hooks any signal, so the handler never has to
// construct the state.
CrashState& state() {
    static CrashState s;
    return s;
}

// Cuts the text to size - 1 characters to leave room for the terminator; size must be at least 1.
void copyInto(std::string_view text, char* out, size_t size) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A small text buffer the handler formats into.
struct Line {
    char text[512];
    size_t length = 0;

    // Text that does not fit is dropped; one byte stays reserved for the terminator, so a line
    // holds at most 511 characters.
    void add(const char* s) {
        while (*s && length + 1 < sizeof text) text[length++] = *s++;
        text[length] = '\0';
    }
    void add(long long number, int minDigits = 1) {
        char digits[24];
        int n = 0;
        bool negative = number < 0;
        // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest long
        // long, whose plain negation would overflow.
        unsigned long long value = negative ? 0ULL - (unsigned long long)number : (unsigned long long)number;
        // Digits come out lowest first, so 45 is stored as 5, 4 and written back in reverse below.
        // The do loop gives 0 its one digit, and padding with minDigits 2 turns 7 into 07.
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value && n < 23);
        while (n < minDigits && n < 23) digits[n++] = '0';
        if (negative) add("-");
        char one[2] = {0, 0};
        while (n > 0) {
            one[0] = digits[--n];
            add(one);
        }
    }
};

// Civil date from days since 1970 (Howard Hinnant's algorithm); gmtime may not run in a handler.
void addUtcStamp(Line& line, long long seconds) {
    long long days = seconds / 86400, rest = seconds % 86400;
    // Division rounds toward zero, so times before 1970 need this step: second -1 becomes 86399 of
    // the day before, 23:59:59.
    if (rest < 0) rest += 86400, --days;
    // Shifts the count to start on 1 March of year 0, which puts the leap day at the end of each
    // counted year. Second 0 gives 719468 days, era 4, yearOfEra 369, dayOfYear 306 and mp 10,
    // hence day 1, month 1, year 1970.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long mp = (5 * dayOfYear + 2) / 153;
    long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, so they need
    // one year more.
    long long year = yearOfEra + era * 400 + (month <= 2);
    line.add(year, 4);
    line.add(month, 2);
    line.add(day, 2);
    line.add("-");
    line.add(rest / 3600, 2);
    line.add(rest / 60 % 60, 2);
    line.add(rest % 60, 2);
}

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGABRT: return "SIGABRT";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGBUS: return "SIGBUS";
    }
    return "signal";
}

void writeAll(int fd, const Line& line) {
    ssize_t ignored = ::write(fd, line.text, line.length);
    (void)ignored;
}

void writeReport(int fd, int signal) {
    const CrashState& s = state();
    Line head;
    head.add("signal: ");
    head.add(signal);
    head.add(" (");
    head.add(signalName(signal));
    head.add(")\nscene: ");
    head.add(s.scene.data());
    head.add("\nframe: ");
    head.add(s.frame);
    head.add("\n\nlast log lines:\n");
    // Written before the log lines and the backtrace are attempted, so a further fault in those
    // still leaves the signal, scene and frame in the file.
    writeAll(fd, head);
    log::writeRecentLines(fd);
    Line trace;
    trace.add("\nbacktrace:\n");
    writeAll(fd, trace);
    void* frames[kBacktraceDepth];
    int depth = backtrace(frames, kBacktraceDepth);
    backtrace_symbols_fd(frames, depth, fd);
}

void onFatalSignal(int signal) {
    const CrashState& s = state();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Line path;
    path.add(s.folder.data());
    path.add("/crash-");
    addUtcStamp(path, now.tv_sec);
    path.add(".log");
    int fd = ::open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Line said;
    said.add("velmor: crashed with ");
    said.add(signalName(signal));
    if (fd >= 0) {
        writeReport(fd, signal);
        ::close(fd);
        said.add("; report in ");
        said.add(path.text);
    } else {
        said.add("; cannot write ");
        said.add(path.text);
    }
    said.add("\n");
    writeAll(STDERR_FILENO, said);
    // The handler was installed to run once: the default action now ends the process.
    ::raise(signal);
}

}  // namespace

void installCrashReport(const std::string& folder) {
    CrashState& s = state();
    // Runs ahead of the installed check so that a later call can still move the reports. An empty
    // folder means the current one.
    copyInto(folder.empty() ? "." : folder, s.folder.data(), s.folder.size());
    if (s.installed) return;
    s.installed = true;
    // The first backtrace loads the unwinder, which allocates: do it now, not in the handler.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND restores the default action on entry, so a repeat of the same signal inside the
    // handler ends the process instead of looping. SA_NODEFER leaves the signal unblocked, so the
    // closing raise() takes effect at once.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

void noteCrashScene(std::string_view name) {
    CrashState& s = state();
    // An unchanged name costs a comparison and no copy, which suits a call made every frame.
    if (name != s.scene.data()) copyInto(name, s.scene.data(), s.scene.size());
}

void noteCrashFrame(long frame) { state().frame = frame; }

// Uses the same stamp code as the handler, which builds its path in a Line because a std::string
// may allocate.
std::string crashFileName(long long secondsSinceEpoch) {
    Line line;
    line.add("crash-");
    addUtcStamp(line, secondsSinceEpoch);
    line.add(".log");
    return line.text;
}

}  // namespace platform::app
