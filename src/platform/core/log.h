#pragma once
// The debug log: lines for developers, never shown to the player.
// Every line goes to stderr and, once a file is opened, to that file too.

#include <string>
#include <string_view>

namespace platform::log {

enum class Level { debug, info, warning, error };

// Writes one line ("[info] text"). Safe to call before openFile and after closeFile.
void write(Level level, std::string_view text);
inline void debug(std::string_view text) { write(Level::debug, text); }
inline void info(std::string_view text) { write(Level::info, text); }
inline void warning(std::string_view text) { write(Level::warning, text); }
inline void error(std::string_view text) { write(Level::error, text); }

// Appends to this file from now on (created with its folder if absent). Returns false, and keeps
// writing to stderr only, when the file cannot be opened.
bool openFile(const std::string& path);
void closeFile();
// The file being written, or "" when none.
const std::string& filePath();

// Lines below this level are dropped (both outputs). Tests raise it to keep their output short.
void setThreshold(Level level);
// When false, lines go only to the file (used by tests and by --dump-state to stdout).
void setEcho(bool toStderr);

// How many of the last lines are kept for a crash report, and how long each may be.
constexpr int kRecentLines = 50;
constexpr int kRecentLineLength = 240;
// Writes the kept lines, oldest first, one a line, to the file descriptor. Only write(2) is
// called and nothing is allocated, so a signal handler may use it.
void writeRecentLines(int fd);

}  // namespace platform::log
