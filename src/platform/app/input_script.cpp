/*
 * Turns a text script into a time-sorted list of events and plays them into a running game.
 * Reading checks each line in full and throws at the first bad one, so a script that loads holds
 * only known verbs. Each frame, the player moves one index forward through the list and passes due
 * events to the input state, the UI event system or the quit request. Screenshot events are only
 * queued, for the run loop to collect after the frame.
 */
#include "platform/app/input_script.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "platform/input/bindings.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/services/app_services.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"
#include "platform/time/clock.h"
#include "platform/ui/event_system.h"

namespace platform::app {

// The same path gives the same id on each call, so a later release or up reaches the pointer that
// press or drag put down. Ids run from 1000 to 100999.
int scriptPointerId(const std::string& path) {
    return 1000 + int(std::hash<std::string>{}(path) % 100000);
}

namespace {

// Plain decimal seconds ("1", "0.25"): strtod would also take hex, "inf" and "nan".
bool readSeconds(const std::string& text, double& seconds) {
    // ".5" and "5." pass, as one digit anywhere is enough; ".", "-1" and "1e3" fail.
    bool digits = false, point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    seconds = std::strtod(text.c_str(), nullptr);
    // A long enough run of digits overflows to infinity in strtod.
    return std::isfinite(seconds);
}

}  // namespace

std::vector<ScriptEvent> readInputScript(const std::string& file) {
    std::string text;
    try {
        text = core::readTextFile(file, "input script", core::kInputScriptMaxBytes);
    } catch (const core::TextFileError& e) {
        throw ScriptError(e.what());
    }
    std::istringstream in(text);
    std::vector<ScriptEvent> out;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) -> void {
        throw ScriptError(file + ":" + std::to_string(number) + ": " + what);
    };
    while (std::getline(in, line)) {
        ++number;
        // Cut before the words are split, so no path or file name in a script can contain '#'.
        if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string timeText;
        if (!(words >> timeText)) continue;
        ScriptEvent e;
        e.line = number;
        if (!readSeconds(timeText, e.time)) fail("expected a time in seconds, got \"" + timeText + "\"");
        if (!(words >> e.verb)) fail("expected a verb after the time");
        const std::string& v = e.verb;
        auto needPath = [&]() {
            if (!(words >> e.path)) fail("\"" + v + "\" expects a name");
        };
        auto needNumbers = [&](int n) {
            // With n == 1 the second number is not read: "axis Vertical 1" leaves y at 0, and a
            // further number is refused below as extra text.
            if (!(words >> e.x) || (n == 2 && !(words >> e.y)))
                fail("\"" + v + "\" expects " + (n == 2 ? "two numbers" : "a number"));
        };
        if (v == "click" || v == "press" || v == "release" || v == "up" || v == "key" || v == "screenshot") {
            needPath();
            if (v == "key" && !input::isButtonName(e.path))
                fail("unknown key \"" + e.path + "\" (expected a key name such as W, Space or F11)");
        } else if (v == "drag") {
            needPath();
            needNumbers(2);
        } else if (v == "axis") {
            needPath();
            if (!input::isAxisName(e.path)) fail("unknown axis \"" + e.path + "\" (expected Horizontal or Vertical)");
            needNumbers(1);
        } else if (v == "look") {
            needNumbers(2);
        } else if (v == "quit") {
        } else {
            fail("unknown verb \"" + v + "\" (expected click, press, release, drag, up, axis, key, look, screenshot or quit)");
        }
        std::string extra;
        if (words >> extra) fail("unexpected \"" + extra + "\" at the end of the line");
        out.push_back(std::move(e));
    }
    // Events run in time order; equal times keep file order.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return out;
}

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

void InputScriptPlayer::beginFrame() {
    // The small tolerance lets an event at 0.5 run in a frame whose summed time comes to 0.49995
    // instead of one frame late.
    const double now = time::unscaledTime();
    while (next_ < events_.size() && events_[next_].time <= now + 1e-4) run(events_[next_++]);
}

std::vector<std::string> InputScriptPlayer::takeScreenshotRequests() {
    std::vector<std::string> out;
    out.swap(screenshots_);
    return out;
}

void InputScriptPlayer::run(const ScriptEvent& e) {
    auto& input = input::State::instance();
    if (e.verb == "axis") return input.setScriptAxis(e.path, e.x);
    if (e.verb == "key") {
        // A script has no key-up verb, so the key is let go at once.
        input.pressKey(e.path);
        input.releaseKey(e.path);
        return;
    }
    if (e.verb == "look") return input.addLook({e.x, e.y});
    if (e.verb == "quit") return services::quit();
    if (e.verb == "screenshot") {
        screenshots_.push_back(e.path);
        return;
    }
    int id = scriptPointerId(e.path);
    // Goes by id without looking the object up, so the pointer can be let go even when the object
    // has left the scene.
    if (e.verb == "release" || e.verb == "up") return ui::EventSystem::release(id, true);
    scene::Object* o = scene::active().find(e.path);
    if (!o) {
        log::warning("input script line " + std::to_string(e.line) + ": no object " + e.path);
        return;
    }
    // Stays true for drag, whose call gives no result here, so only click and press can warn of an
    // inactive control.
    bool ok = true;
    if (e.verb == "click") ok = ui::EventSystem::click(*o, id);
    else if (e.verb == "press") ok = ui::EventSystem::press(*o, {0, 0}, id);
    else if (e.verb == "drag") ui::EventSystem::moveTo(*o, {e.x, e.y}, id);
    if (!ok) log::warning("input script line " + std::to_string(e.line) + ": " + e.path + " is not an active control");
}

}  // namespace platform::app
