#pragma once
// What pointers and bound keys press: the UI's controls. The UI offers itself as one
// (ui::EventSystem::pointerTarget()), so input hands presses on without knowing the UI.
// Positions are screen pixels, origin top left.

#include <string_view>

#include "platform/math/math.h"

namespace platform::input {

class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // True when the point hit a control (the press was taken).
    virtual bool pointerDown(Vec2 screen, int pointerId) = 0;
    virtual void pointerMove(Vec2 screen, int pointerId) = 0;
    virtual void pointerUp(Vec2 screen, int pointerId) = 0;
    // Presses the control at `path` in the current scene at its centre; true when it took the
    // press (false too when there is no such control).
    virtual bool pressControl(std::string_view path, int pointerId) = 0;
    // Lets go of what the pointer holds; `overControl` clicks it as an up on it would.
    virtual void release(int pointerId, bool overControl) = 0;
};

}  // namespace platform::input
