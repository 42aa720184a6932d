/*
 * Advances scaled and unscaled time by one frame, then hands out the fixed steps that scaled time
 * has made due. Each frame needs beginFrame first, then nextFixedStep until it returns false.
 */
#include "platform/time/clock.h"

#include <algorithm>

#include "platform/core/current.h"

namespace platform::time {

namespace {
Clock& clock() {
    // Nothing here advances this clock, so without a current one the time stays 0.
    static Clock fallback;
    Clock* c = core::Current<Clock>::get();
    return c ? *c : fallback;
}
}  // namespace

double now() { return clock().time(); }
float deltaTime() { return clock().delta(); }
double unscaledTime() { return clock().unscaledTime(); }
float unscaledDeltaTime() { return clock().unscaledDelta(); }
float scale() { return clock().scale(); }
void setScale(float s) { clock().setScale(s); }
long frameCount() { return clock().frameCount(); }

void Clock::beginFrame(float seconds) {
    float dt = std::clamp(seconds, 0.0f, kMaxFrame);
    ++frames_;
    unscaledDelta_ = dt;
    unscaledTime_ += dt;
    delta_ = dt * scale_;
    time_ += delta_;
}

// With fixedTime_ 0.04 and time_ 0.05 no step is due; the spare 0.01 s counts towards a later
// frame.
bool Clock::nextFixedStep() {
    // A small tolerance keeps float drift from skipping a step that is due.
    if (fixedTime_ + kFixedStep > time_ + 1e-5f) {
        inFixed_ = false;
        return false;
    }
    fixedTime_ += kFixedStep;
    inFixed_ = true;
    return true;
}

void Clock::endFixedSteps() { inFixed_ = false; }

}  // namespace platform::time
