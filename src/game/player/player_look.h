#pragma once
// The look control on the player body: each frame it takes the view turn the input layer
// gathered (mouse in relative mode, a touch drag on the right half of the screen, the
// gamepad's right stick; sensitivity and invert already applied) and turns the body about the
// vertical axis (yaw, so the walker moves where the player faces) and the camera object about
// its own x axis (pitch, held between kMinPitch and kMaxPitch degrees).
//
// It does nothing while the time scale is 0 or a menu of the weapon (MainMenu, Orvanel) is open.

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class PlayerLook : public platform::scene::Component {
public:
    static constexpr float kMinPitch = -80;  // degrees, looking up
    static constexpr float kMaxPitch = 80;   // degrees, looking down

    platform::scene::ObjectRef view;  // the camera object that pitches (carries `fire`)
    float pitch = 0;                  // degrees, positive looks down; read from `view` at start

    // Turns by (yaw, pitch) degrees now; yaw right and pitch down are positive. The frame hook
    // calls it with the input's look delta; it ignores whether play is paused.
    void turn(platform::Vec2 degrees);
    // True when the look may act: game time runs and no menu of the weapon is open.
    bool playing() const;

    void start() override;
    void frame() override;

    static void describe(platform::scene::TypeBuilder<PlayerLook>& t);
};

}  // namespace game
