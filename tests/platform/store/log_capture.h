#pragma once
// Sends the debug log to a file for the life of the object (and not to stderr), so a test can
// check what was reported.

#include <string>

#include "platform/core/log.h"
#include "harness/temp_folder.h"

namespace platform::testing {

class LogCapture {
public:
    explicit LogCapture(const testing_support::TempFolder& folder) : path_(folder.file("captured.log")) {
        log::openFile(path_);
        log::setEcho(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() {
        log::closeFile();
        log::setEcho(true);
    }

    std::string text() const { return testing_support::readFile(path_); }

private:
    std::string path_;
};

// How many lines of a captured log hold `fragment`.
inline int linesWith(const std::string& log, const std::string& fragment) {
    int n = 0;
    size_t from = 0;
    for (size_t end; (end = log.find('\n', from)) != std::string::npos; from = end + 1)
        n += log.substr(from, end - from).find(fragment) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace platform::testing
