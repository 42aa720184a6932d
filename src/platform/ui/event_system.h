#pragma once
// Pointer events on UI controls, from the mouse, touches and input scripts.
//
// A control is an object that carries a Button or a PointerHandler. Pointer down hits the
// top-most raycast target under the point (later in scene order draws on top) and goes to the
// nearest control at or above it; that pointer's drags and its up go to the same control.
// Several pointers may hold several controls at once. A pointer that goes down on a button
// and travels further than a tap is handed to the nearest scrolling handler above the button
// (a list being dragged), and the button lets go without a click; a handler of its own pointer
// (a slider) hands on only the drags it yields, and is told it lost them.

#include <vector>

#include "platform/math/math.h"

namespace platform::scene {
class Object;
}

namespace platform::input {
class PointerTarget;
}

namespace platform::ui {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;  // screen pixels, origin top left
    Vec2 delta;
    scene::Object* control = nullptr;
};

// Implemented by components that follow pointers themselves (a joystick).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void pointerDown(const PointerEvent&) {}
    virtual void drag(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&) {}
    // A list that scrolls takes the drags that begin on the buttons under it.
    virtual bool scrolls() const { return false; }
    // Whether a drag that has gone this far (pixels from where it went down) belongs to the
    // list above rather than to this control; it then gets pointerCancel and no pointerUp.
    virtual bool yieldsDrag(Vec2 /*travel*/) const { return false; }
    virtual void pointerCancel(const PointerEvent&) {}
};

class EventSystem {
public:
    // Returns true when the point hit a control (the press was taken by the UI).
    static bool pointerDown(Vec2 screen, int pointerId);
    static void pointerMove(Vec2 screen, int pointerId);
    static void pointerUp(Vec2 screen, int pointerId);

    // Script and binding access by object: press at a point given as fractions of the
    // control's size from its centre (y up), move there, release.
    static bool press(scene::Object& control, Vec2 fraction, int pointerId);
    static void moveTo(scene::Object& control, Vec2 fraction, int pointerId);
    static void release(int pointerId, bool overControl = true);
    static bool click(scene::Object& control, int pointerId);

    // The control under a screen point, or nullptr.
    static scene::Object* controlAt(Vec2 screen);
    // The control a pointer holds, or nullptr.
    static scene::Object* held(int pointerId);
    // Forgets every held pointer (scene unload).
    static void reset();

    // This event system as the target of the input's pointers and bound keys (a control path
    // is looked up in the current scene).
    static input::PointerTarget& pointerTarget();
};

void registerUiComponents();

}  // namespace platform::ui
