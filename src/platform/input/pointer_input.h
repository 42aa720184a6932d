#pragma once
// Mouse and touch pointers, handed to the controls they press (the UI). The mouse is pointer
// -1; each finger gets the lowest free id from 0 up while it is down, so two fingers hold two
// controls. Positions are screen pixels, origin top left.

#include <cstdint>
#include <vector>

#include "platform/input/pointer_target.h"
#include "platform/math/math.h"

namespace platform::input {

class PointerInput {
public:
    static constexpr int kMousePointer = -1;

    explicit PointerInput(PointerTarget& controls) : controls_(controls) {}

    // The free mouse; returns true when the press hit a control.
    bool mouseDown(Vec2 screen);
    void mouseMove(Vec2 screen);
    void mouseUp(Vec2 screen);

    struct Touch {
        int pointerId = -1;       // -1: the finger is unknown (no down seen)
        bool takenByUi = false;   // a control took the finger when it went down
    };
    // `finger` is the device's id for the finger.
    Touch fingerDown(int64_t finger, Vec2 screen);
    Touch fingerMove(int64_t finger, Vec2 screen);
    Touch fingerUp(int64_t finger, Vec2 screen);

    // Releases every pointer without clicking (the window lost the focus).
    void releaseAll();
    // Forgets every pointer (the scene is going; the controls forget their side).
    void forgetAll();

private:
    struct Finger {
        int64_t device;
        int pointerId;
        bool takenByUi;
    };
    int freePointerId() const;
    const Finger* find(int64_t device) const;

    PointerTarget& controls_;
    std::vector<Finger> fingers_;
    bool mouseHeld_ = false;
};

}  // namespace platform::input
