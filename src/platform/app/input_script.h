#pragma once
// Timed input for scripted runs. One event a line; '#' starts a comment; times are unscaled
// seconds since the program started, so menus can be driven while the time scale is 0.
// Paths name scene objects from the root, names joined by '/'.
//
//   0.5  click   Canvas/Start           press and release a control
//   4.0  press   Panel/Button           pointer down on a control; it stays down
//   6.0  release Panel/Button
//   4.0  drag    Panel/Stick 0 0.5      pointer on a control at (x, y), fractions of its size
//                                       from its centre (the first drag presses it)
//   5.0  up      Panel/Stick            pointer up on a control that was dragged
//   3.0  axis    Vertical 1             an input axis holds this value until the next one
//   3.5  key     O                      a key goes down in this frame
//   3.5  look    30 -5                  turn the view by (yaw, pitch) degrees
//   7.0  screenshot shot.png            save the next rendered frame (windowed runs)
//   9.0  quit                           end the run after this frame

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/module.h"

namespace platform::app {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScriptEvent {
    double time = 0;
    std::string verb;
    std::string path;  // control path, axis name, key or file
    float x = 0, y = 0;
    int line = 0;
};

// Reads a script; throws ScriptError ("<file>:<line>: <what was expected>").
std::vector<ScriptEvent> readInputScript(const std::string& file);

// Plays a script: events whose time has come run at the start of each frame, in file order.
// A path that names no object (or no control) logs a warning and the script goes on.
class InputScriptPlayer : public core::Module {
public:
    explicit InputScriptPlayer(std::vector<ScriptEvent> events);
    const char* name() const override { return "input-script"; }
    void beginFrame() override;
    bool finished() const { return next_ >= events_.size(); }
    // Screenshots the script asked for in this frame; the run loop takes them.
    std::vector<std::string> takeScreenshotRequests();

private:
    void run(const ScriptEvent& e);
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::vector<std::string> screenshots_;
};

// The pointer id a script (or a test) uses for a control, so several can be held at once.
int scriptPointerId(const std::string& path);

}  // namespace platform::app
