/*
 * Writes a crash log from inside a signal handler. While the program runs normally, the note
 * functions keep the folder, scene and frame number in one static state; on a fatal signal the
 * handler formats them into fixed stack buffers and writes them with plain system calls.
 * installCrashReport must run first, as it also warms up the unwinder and the loader. Whatever the
 * handler reaches must stay free of allocation and locks.
 */
#include "platform/app/crash_report.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <unwind.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/core/log.h"

namespace platform::app {
namespace {

// installCrashReport hooks each signal listed here; a new one also needs a case in signalName, or
// the report calls it just "signal".
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kBacktraceDepth = 64;

// Filled before any crash, read by the handler: fixed arrays, no allocation.
struct CrashState {
    std::array<char, 4096> folder{};
    std::array<char, 128> scene{};
    // Volatile so that the compiler really stores each new number, which the handler may read at
    // any moment.
    volatile long frame = 0;
    bool installed = false;
};

// The static is first built by a call in normal running, at the latest in installCrashReport, so
// the handler finds it ready.
CrashState& state() {
    static CrashState s;
    return s;
}

// Cuts text that does not fit and always ends it with a zero: a 128-byte buffer keeps at most 127
// characters. The size must be at least 1, or size - 1 would wrap around.
void copyInto(std::string_view text, char* out, size_t size) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// A small text buffer the handler formats into.
struct Line {
    char text[512];
    size_t length = 0;

    // Text beyond 511 characters is dropped, which leaves room for the closing zero.
    void add(const char* s) {
        while (*s && length + 1 < sizeof text) text[length++] = *s++;
        text[length] = '\0';
    }
    // Collects digits from the lowest up, then adds them in reverse; 7 with minDigits 2 becomes
    // "07". The sign is removed in unsigned arithmetic because the smallest long long has no
    // positive counterpart.
    void add(long long number, int minDigits = 1) {
        char digits[24];
        int n = 0;
        bool negative = number < 0;
        unsigned long long value =
            negative ? 0ULL - (unsigned long long)number : (unsigned long long)number;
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
    void addHex(uintptr_t value) {
        // Two hex digits for each byte of the value is the most the loop can produce.
        char digits[2 * sizeof value + 1];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % 16];
            value /= 16;
        } while (value);
        add("0x");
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
    // Division rounds toward zero, so a time before 1970 needs a correction: -1 second gives day 0
    // and rest -1, which becomes day -1 and rest 86399.
    if (rest < 0) rest += 86400, --days;
    // Moves day zero from 1970-01-01 to 0000-03-01. With years starting in March, the leap day
    // falls at the end of a year and month lengths follow one formula.
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months count from March as 0, and five of them from March on span 153 days. For 25 December
    // 2026 dayOfYear is 299, so mp is 9, day is 25 and month is 12.
    long long mp = (5 * dayOfYear + 2) / 153;
    long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the counted year that began the March before, so they need
    // one more.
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
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
    }
    return "signal";
}

void writeAll(int fd, const Line& line) {
    ssize_t ignored = ::write(fd, line.text, line.length);
    (void)ignored;
}

struct Frames {
    uintptr_t at[kBacktraceDepth];
    int count = 0;
};

// Called by the unwinder once for each stack frame. The count is tested before the store, so a
// deeper stack ends the walk at 64 entries; a zero address is skipped.
_Unwind_Reason_Code addFrame(_Unwind_Context* context, void* frames) {
    auto& f = *static_cast<Frames*>(frames);
    if (f.count == kBacktraceDepth) return _URC_END_OF_STACK;
    if (const uintptr_t pc = _Unwind_GetIP(context)) f.at[f.count++] = pc;
    return _URC_NO_REASON;
}

// One line a frame: "#3 0x55d0c1a2b3c4 _ZN8platform3app7runLoopEv+0x1f (/usr/bin/velmor)". The
// compiler's unwinder and dladdr serve on glibc and on Android's C library alike (which has no
// <execinfo.h> before API 33); names come from the program's exported symbols.
void writeBacktrace(int fd) {
    Frames frames;
    // The walk begins inside the handler, so the first lines of the backtrace are its own frames
    // and the place of the crash comes after them.
    _Unwind_Backtrace(addFrame, &frames);
    for (int i = 0; i < frames.count; ++i) {
        Line line;
        line.add("#");
        line.add(i);
        line.add(" ");
        line.addHex(frames.at[i]);
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(frames.at[i]), &info) != 0) {
            // The loader can know the file but no symbol for an address, so each part is added
            // separately and the raw address is there in any case.
            if (info.dli_sname) {
                line.add(" ");
                line.add(info.dli_sname);
                line.add("+");
                line.addHex(frames.at[i] - reinterpret_cast<uintptr_t>(info.dli_saddr));
            }
            if (info.dli_fname) {
                line.add(" (");
                line.add(info.dli_fname);
                line.add(")");
            }
        }
        line.add("\n");
        writeAll(fd, line);
    }
}

// Each part goes out as soon as it is formatted, with the backtrace, the riskiest step, last. If
// the walk faults with the same signal, the default action ends the process and the earlier parts
// are already in the file.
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
    writeAll(fd, head);
    log::writeRecentLines(fd);
    Line trace;
    trace.add("\nbacktrace:\n");
    writeAll(fd, trace);
    writeBacktrace(fd);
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
    // Stands before the installed check so that a later call can still move the reports. An empty
    // folder means the current one.
    copyInto(folder.empty() ? "." : folder, s.folder.data(), s.folder.size());
    if (s.installed) return;
    s.installed = true;
    // The first walk and look-up set up the unwinder's and the loader's tables, which may
    // allocate: do it now, not in the handler.
    Frames warm;
    _Unwind_Backtrace(addFrame, &warm);
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&installCrashReport), &info);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    // SA_RESETHAND restores the default action on entry, and SA_NODEFER leaves the signal
    // unblocked, so the raise at the end of the handler takes effect at once.
    action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

void noteCrashScene(std::string_view name) {
    CrashState& s = state();
    // Copies only when the name differs from the stored one, which keeps a call in every frame
    // cheap.
    if (name != s.scene.data()) copyInto(name, s.scene.data(), s.scene.size());
}

void noteCrashFrame(long frame) {
    state().frame = frame;
}

// Shares addUtcStamp with the handler, so both produce the same name for the same second.
std::string crashFileName(long long secondsSinceEpoch) {
    Line line;
    line.add("crash-");
    addUtcStamp(line, secondsSinceEpoch);
    line.add(".log");
    return line.text;
}

}  // namespace platform::app
