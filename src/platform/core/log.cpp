#include "platform/core/log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace platform::log {
namespace {

struct Sink {
    std::ofstream file;
    std::string path;
    Level threshold = Level::info;
    bool echo = true;
};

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

void write(Level level, std::string_view text) {
    Sink& s = sink();
    if (level < s.threshold) return;
    if (s.echo) std::fprintf(stderr, "[%s] %.*s\n", label(level), int(text.size()), text.data());
    if (s.file.is_open()) {
        s.file << '[' << label(level) << "] " << text << '\n';
        s.file.flush();
    }
}

bool openFile(const std::string& path) {
    Sink& s = sink();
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

void setThreshold(Level level) { sink().threshold = level; }
void setEcho(bool toStderr) { sink().echo = toStderr; }

}  // namespace platform::log
