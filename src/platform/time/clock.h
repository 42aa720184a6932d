#pragma once
// Game time. Gameplay reads scaled time; unscaled time is for menus and input scripts.
//
// One time scale multiplies every frame's duration; it survives scene loads. Physics runs in
// fixed steps of 0.02 s of scaled time, so none run while the scale is 0. A frame's duration is
// clamped to 1/3 s so a stall does not become a burst of catch-up steps.
//
// During the fixed-step phase now() is the time of the step being run and deltaTime() is the
// step (0.02 s); in the rest of the frame they are the frame's time and scaled duration.
//
// Points in time are doubles: after ten hours of play a float second has 4 ms steps. Durations
// (a frame, a wait, a timer's period) are floats.

namespace platform::time {

constexpr float kFixedStep = 0.02f;
constexpr float kMaxFrame = 1.0f / 3.0f;

double now();           // scaled game seconds since the program started
float deltaTime();      // scaled seconds of this frame (or of the fixed step, inside it)
double unscaledTime();  // real seconds since the program started (script time)
float unscaledDeltaTime();
float scale();
void setScale(float scale);  // negative values are taken as 0
long frameCount();

class Clock {
public:
    // Advances by one frame of `seconds` of real time (clamped to kMaxFrame).
    void beginFrame(float seconds);
    // True while another fixed step is due; each true advances the fixed time by one step.
    bool nextFixedStep();
    void endFixedSteps();

    double time() const { return inFixed_ ? fixedTime_ : time_; }
    float delta() const { return inFixed_ ? (scale_ > 0 ? kFixedStep : 0.0f) : delta_; }
    double unscaledTime() const { return unscaledTime_; }
    float unscaledDelta() const { return unscaledDelta_; }
    float scale() const { return scale_; }
    void setScale(float s) { scale_ = s > 0 ? s : 0; }
    long frameCount() const { return frames_; }
    bool inFixedStep() const { return inFixed_; }

private:
    double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0;
    float delta_ = 0, unscaledDelta_ = 0;
    float scale_ = 1;
    long frames_ = 0;
    bool inFixed_ = false;
};

}  // namespace platform::time
