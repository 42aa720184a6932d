/*
 * Counts frames and real time while shown, and writes their averages to the label each time half a
 * second has built up. The on/off flag is shared by all counters, while the running sums belong to
 * each component, so a new scene keeps the flag and starts measuring from zero.
 */
#include "game/flow/frame_counter.h"

#include <cmath>
#include <cstdio>

#include "platform/input/input.h"
#include "platform/render/render_module.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"

namespace game {

namespace {
bool& shownFlag() {
    static bool on = false;
    return on;
}
}  // namespace

bool FrameCounter::shown() { return shownFlag(); }
void FrameCounter::setShown(bool on) { shownFlag() = on; }

// For example, 30 frames over 0.5 s give 60 fps and 16.7 ms. Zero time or zero frames give 0
// instead of a division by zero.
std::string FrameCounter::line(int frames, float seconds, int drawCalls) {
    float fps = seconds > 0 ? float(frames) / seconds : 0;
    float ms = frames > 0 ? seconds * 1000 / float(frames) : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%d fps  %.1f ms  %d draws", int(std::lround(fps)), double(ms), drawCalls);
    return text;
}

void FrameCounter::start() {
    if (label) label->setActive(shown());
}

void FrameCounter::frame() {
    if (platform::input::keyDown("F3")) {
        // The sums are cleared so that a new showing does not include old frames; the immediate
        // refresh therefore reads 0 fps until the first half second is over.
        setShown(!shown());
        frames_ = 0;
        seconds_ = 0;
        if (label) label->setActive(shown());
        if (shown()) refresh();
    }
    if (!shown()) return;
    frames_ += 1;
    seconds_ += platform::time::unscaledDeltaTime();
    if (seconds_ >= kRefreshSeconds) {
        refresh();
        frames_ = 0;
        seconds_ = 0;
    }
}

void FrameCounter::refresh() {
    auto* text = label ? label->getComponent<platform::ui::Text>() : nullptr;
    if (text) text->text = line(frames_, seconds_, platform::render::frameStats().drawCalls);
}

void FrameCounter::describe(platform::scene::TypeBuilder<FrameCounter>& t) {
    t.field("label", &FrameCounter::label);
}

}  // namespace game
