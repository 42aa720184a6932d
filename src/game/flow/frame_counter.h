#pragma once
// The frame counter: F3 shows or hides a small line with frames per second, the frame time in
// milliseconds and the draw calls of the last frame. Off when the program starts; once shown
// it stays shown across scene loads until F3 again. The figures are refreshed twice a second
// (real time, so a paused game still measures).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class FrameCounter : public platform::scene::Component {
public:
    static constexpr float kRefreshSeconds = 0.5f;

    platform::scene::ObjectRef label;  // an object with a text label, inactive while off

    // Whether the counter is on, for every scene of this run.
    static bool shown();
    static void setShown(bool on);

    // "60 fps  16.7 ms  42 draws": the line for `frames` frames over `seconds` of real time.
    static std::string line(int frames, float seconds, int drawCalls);

    void start() override;
    void frame() override;

    static void describe(platform::scene::TypeBuilder<FrameCounter>& t);

private:
    void refresh();
    int frames_ = 0;
    float seconds_ = 0;
};

}  // namespace game
