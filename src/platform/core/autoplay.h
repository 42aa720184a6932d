#pragma once
// A player of the program's own that drives the controls in place of a person. The program
// adds it as a module and ends the run, with its status, once it is finished.

#include <string>
#include <vector>

#include "platform/core/module.h"

namespace platform::core {

class Autoplay : public Module {
  public:
    virtual bool finished() const = 0;
    // The run's exit status once finished: 0 when it did all it set out to do.
    virtual int exitStatus() const = 0;
    // Whether it will ask for screenshots, so that the window keeps its frames to read back.
    virtual bool takesScreenshots() const { return false; }
    // Screenshots due in this frame; the run loop takes them (windowed runs only).
    virtual std::vector<std::string> takeScreenshotRequests() { return {}; }
};

}  // namespace platform::core
