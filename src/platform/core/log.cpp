/*
 * Passes each line at or above the threshold to as many as three outputs: a ring of recent lines
 * in memory, stderr, and a file once one is open. All get the same cleaned text, and the ring is
 * what writeRecentLines() later dumps. The state lives in function-local statics built on first
 * use, so another static's initialiser may already log.
 */
#include "platform/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/one_line.h"

namespace platform::log {
namespace {

struct Sink {
    std::ofstream file;
    std::string path;
    Level threshold = Level::info;
    bool echo = true;
};

// A fixed ring, so that a crash handler can read it without allocating.
struct RecentLines {
    std::array<std::array<char, kRecentLineLength>, kRecentLines> text{};
    std::array<int, kRecentLines> length{};
    int next = 0;
    int count = 0;
};

RecentLines& recent() {
    static RecentLines r;
    return r;
}

void keepRecent(std::string_view text, const char* name) {
    RecentLines& r = recent();
    auto& slot = r.text[r.next];
    int n = std::snprintf(slot.data(), slot.size(), "[%s] %.*s", name, int(text.size()), text.data());
    // snprintf returns the length the whole line would have had, so a line of 300 characters is
    // clamped to 239, the bytes kept before the terminating zero.
    r.length[r.next] = std::clamp(n, 0, int(slot.size()) - 1);
    r.next = (r.next + 1) % kRecentLines;
    r.count = std::min(r.count + 1, kRecentLines);
}

Sink& sink() {
    static Sink s;
    return s;
}

const char* label(Level level) {
    switch (level) {
        case Level::debug: return "debug";
        case Level::info: return "info";
        case Level::warning: return "warning";
        case Level::error: return "error";
    }
    return "info";
}

}  // namespace

void write(Level level, std::string_view raw) {
    Sink& s = sink();
    if (level < s.threshold) return;
    // Lines name paths and values from outside; one line each, printable, whatever they hold.
    const std::string line = core::oneLine(raw);
    const std::string_view text = line;
    keepRecent(text, label(level));
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", label(level), int(text.size()), text.data());
    if (s.file.is_open()) {
        s.file << '[' << label(level) << "] " << text << '\n';
        // Flushed line by line, so what was logged before a crash has already left the process.
        s.file.flush();
    }
}

bool openFile(const std::string& path) {
    Sink& s = sink();
    // Opening an ofstream that is already open fails, so the old file goes first; if the new one
    // cannot be opened, filePath() stays empty.
    closeFile();
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    s.file.open(path, std::ios::app);
    if (!s.file.is_open()) return false;
    s.path = path;
    return true;
}

void closeFile() {
    Sink& s = sink();
    if (s.file.is_open()) s.file.close();
    s.path.clear();
}

const std::string& filePath() { return sink().path; }

void writeRecentLines(int fd) {
    const RecentLines& r = recent();
    // The slot of the oldest kept line: after 53 lines next is 3 and count 50, giving slot 3;
    // after 4 lines both are 4, giving slot 0. Adding kRecentLines keeps the left side of % from
    // going negative.
    int first = (r.next - r.count + kRecentLines) % kRecentLines;
    for (int i = 0; i < r.count; ++i) {
        int at = (first + i) % kRecentLines;
        ssize_t ignored = ::write(fd, r.text[at].data(), size_t(r.length[at]));
        ignored = ::write(fd, "\n", 1);
        (void)ignored;
    }
}

void setThreshold(Level level) { sink().threshold = level; }
void setEcho(bool toStderr) { sink().echo = toStderr; }

}  // namespace platform::log
