/*
 * Turns key changes, mouse motion, look drags and stick positions into the axes and view turns of
 * the shared State. Keys and motion are passed on as they arrive, while sticks are only stored
 * until frame() converts them, so frame() must follow the frame's events. A held key or a still
 * stick sends nothing new; the stored values carry it from frame to frame.
 */
#include "platform/input/devices.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace platform::input {

namespace {
constexpr int kNoPointer = -100;
}

bool Devices::held(std::string_view key) const {
    return std::find(heldKeys_.begin(), heldKeys_.end(), key) != heldKeys_.end();
}

void Devices::keyChanged(std::string_view key, bool down) {
    if (key.empty()) return;
    if (down) {
        // A repeated press adds no second entry here, yet State still records it as going down
        // again.
        if (!held(key)) heldKeys_.emplace_back(key);
        State::instance().pressKey(key);
    } else {
        heldKeys_.erase(std::remove(heldKeys_.begin(), heldKeys_.end(), key), heldKeys_.end());
        State::instance().releaseKey(key);
    }
}

Vec2 Devices::lookFromPixels(Vec2 pixels) const {
    float pitchSign = settings_.invertLook ? -1.0f : 1.0f;
    return {pixels.x * settings_.lookSensitivity, pixels.y * settings_.lookSensitivity * pitchSign};
}

void Devices::mouseMoved(Vec2 pixels) { State::instance().addLook(lookFromPixels(pixels)); }

void Devices::touchBegan(int pointerId, Vec2 screen, bool takenByUi, float screenWidth) {
    // The first finger that qualifies owns the view until it lifts; later ones are ignored.
    if (takenByUi || lookPointer_ != kNoPointer || screen.x < screenWidth * 0.5f) return;
    lookPointer_ = pointerId;
}

void Devices::touchMoved(int pointerId, Vec2 delta) {
    if (pointerId == lookPointer_) State::instance().addLook(lookFromPixels(delta));
}

void Devices::touchEnded(int pointerId) {
    if (pointerId == lookPointer_) lookPointer_ = kNoPointer;
}

Vec2 Devices::applyDeadZone(Vec2 stick, float deadZone) {
    float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    // Written as a negation so that a NaN length also gives zero.
    if (!(length > deadZone) || deadZone >= 1) return {};
    // With a zone of 0.2, a stick at 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
    float scaled = std::min(1.0f, (length - deadZone) / (1 - deadZone));
    return stick * (scaled / length);
}

float Devices::keyAxis(std::string_view neg1, std::string_view neg2, std::string_view pos1,
                       std::string_view pos2) const {
    float v = 0;
    if (held(pos1) || held(pos2)) v += 1;
    if (held(neg1) || held(neg2)) v -= 1;
    return v;
}

void Devices::frame(float seconds) {
    Vec2 move = applyDeadZone(leftStick_, settings_.deadZone);
    float horizontal = keyAxis("A", "Left", "D", "Right");
    float vertical = keyAxis("S", "Down", "W", "Up");
    State& s = State::instance();
    // Keys win over the stick while held; the stick's y is down-positive.
    s.setDeviceAxis("Horizontal", horizontal != 0 ? horizontal : move.x);
    // With W and S both held the keys cancel to 0, so the stick's value is used.
    s.setDeviceAxis("Vertical", vertical != 0 ? vertical : -move.y);
    Vec2 look = applyDeadZone(rightStick_, settings_.deadZone);
    if (look.x != 0 || look.y != 0) {
        float pitchSign = settings_.invertLook ? -1.0f : 1.0f;
        // Full tilt for a 1/60 second frame turns 180 / 60 = 3 degrees, whatever the frame rate.
        float step = kStickLookRate * seconds;
        s.addLook({look.x * step, look.y * step * pitchSign});
    }
}

void Devices::releaseAll() {
    for (auto& k : heldKeys_) State::instance().releaseKey(k);
    heldKeys_.clear();
    leftStick_ = rightStick_ = {};
    lookPointer_ = kNoPointer;
}

}  // namespace platform::input
