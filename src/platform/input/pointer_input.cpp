/*
 * Turns mouse and finger events into calls on the controls, and remembers for each held finger the
 * pointer id it was given and whether a control took it. That first answer settles the whole
 * gesture: later moves and the up reach the controls only for a taken finger, while the caller
 * gets the id and the flag back each time. The mouse follows the same rule through a single held
 * flag.
 */
#include "platform/input/pointer_input.h"

#include <algorithm>

namespace platform::input {

bool PointerInput::mouseDown(Vec2 screen) {
    mouseHeld_ = controls_.pointerDown(screen, kMousePointer);
    return mouseHeld_;
}

void PointerInput::mouseMove(Vec2 screen) {
    if (mouseHeld_) controls_.pointerMove(screen, kMousePointer);
}

void PointerInput::mouseUp(Vec2 screen) {
    if (!mouseHeld_) return;
    mouseHeld_ = false;
    controls_.pointerUp(screen, kMousePointer);
}

int PointerInput::freePointerId() const {
    // The list is finite, so some id is free: with 0 and 2 held this returns 1.
    for (int id = 0;; ++id)
        if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointerId == id; }))
            return id;
}

const PointerInput::Finger* PointerInput::find(int64_t device) const {
    for (const Finger& f : fingers_)
        if (f.device == device) return &f;
    return nullptr;
}

PointerInput::Touch PointerInput::fingerDown(int64_t finger, Vec2 screen) {
    if (const Finger* f = find(finger)) return {f->pointerId, f->takenByUi};  // a repeated down
    int id = freePointerId();
    bool taken = controls_.pointerDown(screen, id);
    fingers_.push_back({finger, id, taken});
    return {id, taken};
}

PointerInput::Touch PointerInput::fingerMove(int64_t finger, Vec2 screen) {
    const Finger* f = find(finger);
    if (!f) return {};
    if (f->takenByUi) controls_.pointerMove(screen, f->pointerId);
    return {f->pointerId, f->takenByUi};
}

PointerInput::Touch PointerInput::fingerUp(int64_t finger, Vec2 screen) {
    const Finger* f = find(finger);
    if (!f) return {};
    // Copied out first, because the erase below invalidates `f`.
    Touch t{f->pointerId, f->takenByUi};
    fingers_.erase(fingers_.begin() + (f - fingers_.data()));
    if (t.takenByUi) controls_.pointerUp(screen, t.pointerId);
    return t;
}

void PointerInput::releaseAll() {
    for (const Finger& f : fingers_)
        if (f.takenByUi) controls_.release(f.pointerId, false);
    fingers_.clear();
    if (mouseHeld_) controls_.release(kMousePointer, false);
    mouseHeld_ = false;
}

void PointerInput::forgetAll() {
    fingers_.clear();
    mouseHeld_ = false;
}

}  // namespace platform::input
