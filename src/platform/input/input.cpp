/*
 * Keeps one process-wide input state and answers the game's queries from it. Feeders write axes,
 * presses, releases and look turns; readers see them until endFrame() clears the presses and the
 * look, while held keys and axis values carry over to the next frame. Script and device values sit
 * side by side in one axis entry, so neither overwrites the other. There is no lock, so feeders
 * and readers have to share a thread.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

namespace platform::input {

namespace {
bool& bindingsHeldFlag() {
    static bool held = false;
    return held;
}
}  // namespace

State& State::instance() {
    static State s;
    return s;
}

float axis(std::string_view name) {
    return State::instance().axis(name);
}
bool keyDown(std::string_view k) {
    return State::instance().keyDown(k);
}
bool key(std::string_view k) {
    return State::instance().key(k);
}
Vec2 lookDelta() {
    return State::instance().look();
}
const std::vector<std::string>& keysDownThisFrame() {
    return State::instance().keysDown();
}

bool isKeyboardKeyName(std::string_view name) {
    return !name.empty() && !name.starts_with("mouse_") && !name.starts_with("gamepad_");
}

bool isAxisName(std::string_view name) {
    return name == "Horizontal" || name == "Vertical";
}
void holdBindings(bool held) {
    bindingsHeldFlag() = held;
}
bool bindingsHeld() {
    return bindingsHeldFlag();
}

// NaN or infinity becomes 0, the centre, because std::clamp would let NaN through; 1.7 becomes 1.
static float clampAxis(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

void State::setScriptAxis(std::string_view name, float value) {
    for (auto& a : axes_)
        if (a.name == name) {
            a.script = clampAxis(value);
            return;
        }
    axes_.push_back({std::string(name), clampAxis(value), 0});
}

void State::setDeviceAxis(std::string_view name, float value) {
    for (auto& a : axes_)
        if (a.name == name) {
            a.device = clampAxis(value);
            return;
        }
    axes_.push_back({std::string(name), 0, clampAxis(value)});
}

float State::axis(std::string_view name) const {
    // A script value of 0 counts as not set: with script 0 and device 0.5 the axis reads 0.5.
    for (auto& a : axes_)
        if (a.name == name) return a.script != 0 ? a.script : a.device;
    return 0;
}

void State::pressKey(std::string_view k) {
    // A repeated press adds no second held entry, but it is listed in down_ again.
    if (std::find(held_.begin(), held_.end(), k) == held_.end()) held_.emplace_back(k);
    down_.emplace_back(k);
    if (isKeyboardKeyName(k)) keyboardSeen_ = true;
}

void State::releaseKey(std::string_view k) {
    held_.erase(std::remove(held_.begin(), held_.end(), k), held_.end());
}

void State::addLook(Vec2 d) {
    look_ = look_ + d;
}

bool State::keyDown(std::string_view k) const {
    return std::find(down_.begin(), down_.end(), k) != down_.end();
}

bool State::key(std::string_view k) const {
    return std::find(held_.begin(), held_.end(), k) != held_.end();
}

void State::endFrame() {
    down_.clear();
    look_ = {};
}

void State::reset() {
    axes_.clear();
    down_.clear();
    held_.clear();
    look_ = {};
    keyboardSeen_ = false;
    // This flag lives outside the object, so clearing the members alone would leave bindings held.
    bindingsHeldFlag() = false;
}

}  // namespace platform::input
