/*
 * Drains SDL's event queue once per frame and routes each event by its type. poll() builds a
 * short-lived Dispatch for this; keys, named buttons and triggers all meet in button(), which
 * tells the devices and then the bindings. Whether the mouse is captured decides if it turns the
 * view or points at the UI, and fingers go to the pointers first and then to the devices. The open
 * gamepads and their last axis values live in the pump itself, because later polls build on them.
 */
#include "platform/input/event_pump.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/input/bindings.h"
#include "platform/input/detail/sdl_names.h"
#include "platform/input/devices.h"
#include "platform/input/mouse_capture.h"
#include "platform/input/pointer_input.h"
#include "platform/render/window.h"
#include "platform/core/app_events.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace platform::input {

using render::Window;

namespace {
// From half travel on, a trigger counts as a pressed button.
constexpr float kTriggerDown = 0.5f;  // of the trigger's travel
// SDL axes run from -32768 to 32767, so one end gives 1 and the other slightly less than -1; the
// dead zone step caps the length at 1.
constexpr float kAxisScale = 1.0f / 32767.0f;
}  // namespace

// Open controllers with the last known stick and trigger state. All pads write to the same values,
// so two connected pads act as one, the latest event winning.
struct EventPump::Gamepads {
    // Owned handles: each is closed either by remove() or by the destructor.
    std::vector<SDL_GameController*> open;
    Vec2 left, right;
    bool leftTrigger = false, rightTrigger = false;

    ~Gamepads() {
        // A window closed first took the gamepads with it.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            for (auto* c : open) SDL_GameControllerClose(c);
    }
    // SDL's added event carries a device index, while its removed event carries an instance id,
    // hence the different parameters of add() and remove().
    void add(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) {
            open.push_back(c);
            log::info(std::string("gamepad connected: ") + SDL_GameControllerName(c));
        }
    }
    void remove(SDL_JoystickID id) {
        for (size_t i = 0; i < open.size(); ++i)
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open[i])) == id) {
                SDL_GameControllerClose(open[i]);
                open.erase(open.begin() + long(i));
                return;
            }
    }
};

// One frame's events, with what they need to go where they belong.
struct EventPump::Dispatch {
    EventPump& pump;
    Window& window;
    bool fullscreenAsked = false;

    Vec2 toPixels(float x, float y) const { return window.pointToPixels({x, y}); }
    Vec2 toPixelDistance(float dx, float dy) const {
        // Mouse motion comes in window points: at 2 pixels per point, a move of 3 points is 6
        // pixels.
        float s = window.pixelsPerPoint();
        return {dx * s, dy * s};
    }

    void button(std::string_view name, bool down) {
        // State records the press before the binding acts on it, so code run by the bound control
        // already finds the key down.
        pump.devices_.keyChanged(name, down);
        pump.bindings_.changed(name, down);
    }

    void key(const SDL_KeyboardEvent& e, bool down) {
        // Auto-repeat must stop here, since State::pressKey counts each call as the key going
        // down.
        if (e.repeat) return;
        std::string name = detail::keyName(e.keysym.scancode);
        // Flips rather than sets, so two presses within one poll cancel out. The key still goes on
        // to button() like any other.
        if (down && name == "F11") fullscreenAsked = !fullscreenAsked;
        if (down && name == "F12") window.requestScreenshot();
        button(name, down);
    }

    void mouseButton(const SDL_MouseButtonEvent& e, bool down) {
        if (e.which == SDL_TOUCH_MOUSEID) return;  // fingers arrive as fingers
        std::string_view name = detail::mouseButtonName(e.button);
        // A captured mouse has no position to click at, so its left button acts by name like the
        // others. A free left button goes to the pointers with its position instead.
        if (mouseCaptured() || e.button != SDL_BUTTON_LEFT) {
            button(name, down);
            return;
        }
        Vec2 p = toPixels(float(e.x), float(e.y));
        if (down) pump.pointers_.mouseDown(p);
        else pump.pointers_.mouseUp(p);
    }

    void mouseMotion(const SDL_MouseMotionEvent& e) {
        if (e.which == SDL_TOUCH_MOUSEID) return;
        if (mouseCaptured()) pump.devices_.mouseMoved(toPixelDistance(float(e.xrel), float(e.yrel)));
        else pump.pointers_.mouseMove(toPixels(float(e.x), float(e.y)));
    }

    void finger(const SDL_TouchFingerEvent& e) {
        Vec2 p = window.fractionToPixels({e.x, e.y});
        if (e.type == SDL_FINGERDOWN) {
            // The pointers must see the finger first: their answer gives the pointer id and
            // whether a control took it, and touchBegan() needs both.
            auto t = pump.pointers_.fingerDown(int64_t(e.fingerId), p);
            pump.devices_.touchBegan(t.pointerId, p, t.takenByUi, float(window.pixelWidth()));
        } else if (e.type == SDL_FINGERMOTION) {
            auto t = pump.pointers_.fingerMove(int64_t(e.fingerId), p);
            // SDL gives finger motion as a fraction of the window, so dx = 0.1 on a drawable 2000
            // pixels wide is 200 pixels.
            pump.devices_.touchMoved(t.pointerId, {e.dx * float(window.drawableWidth()), e.dy * float(window.drawableHeight())});
        } else {
            auto t = pump.pointers_.fingerUp(int64_t(e.fingerId), p);
            pump.devices_.touchEnded(t.pointerId);
        }
    }

    // Makes one press and one release out of a stream of values: 0.3, 0.6, 0.8, 0.4 goes down at
    // 0.6 and up at 0.4, and 0.8 changes nothing.
    void trigger(bool& state, float value, std::string_view name) {
        bool down = value >= kTriggerDown;
        if (down == state) return;
        state = down;
        button(name, down);
    }

    void gamepadAxis(const SDL_ControllerAxisEvent& e) {
        Gamepads& g = *pump.gamepads_;
        float v = float(e.value) * kAxisScale;
        switch (e.axis) {
            case SDL_CONTROLLER_AXIS_LEFTX: g.left.x = v; break;
            case SDL_CONTROLLER_AXIS_LEFTY: g.left.y = v; break;
            case SDL_CONTROLLER_AXIS_RIGHTX: g.right.x = v; break;
            case SDL_CONTROLLER_AXIS_RIGHTY: g.right.y = v; break;
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger(g.leftTrigger, v, "gamepad_left_trigger"); break;
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: trigger(g.rightTrigger, v, "gamepad_right_trigger"); break;
            default: break;
        }
        // An event carries a single axis, so the stick's other axis comes from the stored value.
        pump.devices_.leftStick(g.left);
        pump.devices_.rightStick(g.right);
    }

    void focus(bool gained) {
        window.focusChanged(gained);
        if (gained) {
            // Repeats the stored wish to SDL, so that relative mode is asked for anew when the
            // window is back in front.
            if (mouseCaptured()) setMouseCaptured(true);
            return;
        }
        // Key and button releases may go to another window from now on, so everything held is let
        // go here; otherwise it could stay held after the return.
        pump.devices_.releaseAll();
        pump.bindings_.releaseAll();
        pump.pointers_.releaseAll();
    }

    // A desktop window that loses the focus or is minimised goes to the background as a phone
    // app does; the first of them counts, the app event is raised once.
    void windowEvent(const SDL_WindowEvent& e) {
        switch (e.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focus(true);
                core::raiseAppEvent(core::AppEvent::foreground);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Held input is let go before the app event is raised, so whatever answers that
                // event finds no device key still down.
                focus(false);
                core::raiseAppEvent(core::AppEvent::background);
                break;
            case SDL_WINDOWEVENT_MINIMIZED: core::raiseAppEvent(core::AppEvent::background); break;
            case SDL_WINDOWEVENT_RESTORED: core::raiseAppEvent(core::AppEvent::foreground); break;
            case SDL_WINDOWEVENT_CLOSE: window.closeRequested(); break;
            default: break;
        }
    }

    void appEvent(Uint32 type) {
        switch (type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND: core::raiseAppEvent(core::AppEvent::background); break;
            case SDL_APP_DIDENTERFOREGROUND: core::raiseAppEvent(core::AppEvent::foreground); break;
            case SDL_APP_LOWMEMORY: core::raiseAppEvent(core::AppEvent::lowMemory); break;
            default: break;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: window.closeRequested(); break;
            case SDL_WINDOWEVENT: windowEvent(e.window); break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
            case SDL_APP_LOWMEMORY: appEvent(e.type); break;
            case SDL_KEYDOWN: key(e.key, true); break;
            case SDL_KEYUP: key(e.key, false); break;
            case SDL_MOUSEBUTTONDOWN: mouseButton(e.button, true); break;
            case SDL_MOUSEBUTTONUP: mouseButton(e.button, false); break;
            case SDL_MOUSEMOTION: mouseMotion(e.motion); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: finger(e.tfinger); break;
            case SDL_CONTROLLERDEVICEADDED: pump.gamepads_->add(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: pump.gamepads_->remove(e.cdevice.which); break;
            case SDL_CONTROLLERAXISMOTION: gamepadAxis(e.caxis); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                button(detail::gamepadButtonName(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            default: break;
        }
    }
};

namespace {

// F11 flips the fullscreen setting itself, as the settings screen's toggle does: the modules
// apply it, the screen shows it, and it is saved with the other changes.
void toggleFullscreen(Window& window) {
    // Fixed before the settings change, because the modules that apply it may already switch the
    // window and so change what fullscreen() returns.
    const bool wanted = !window.fullscreen();
    if (core::LiveSettings* live = core::liveSettings(); live && live->engine) {
        live->engine->window.fullscreen = wanted;
        core::settingsChanged();
    }
    // Acts only if the window has not followed yet, as when there are no live settings. Comparing
    // with the wanted value keeps it from flipping back a switch already made.
    if (window.fullscreen() != wanted) window.setFullscreen(wanted);
}

}  // namespace

EventPump::EventPump(Devices& devices, Bindings& bindings, PointerInput& pointers)
    : devices_(devices), bindings_(bindings), pointers_(pointers), gamepads_(std::make_unique<Gamepads>()) {}

// Defined here because unique_ptr needs the full Gamepads type to delete it, and the header only
// declares it.
EventPump::~EventPump() = default;

void EventPump::poll(Window& window) {
    window.beginEvents();
    Dispatch dispatch{*this, window};
    SDL_Event e;
    while (SDL_PollEvent(&e)) dispatch.handle(e);
    // After the events, so that the modules see the change between frames, not inside one.
    if (dispatch.fullscreenAsked) toggleFullscreen(window);
    // Comes last so that it also covers a fullscreen switch made just above.
    window.refreshSize();
}

}  // namespace platform::input
