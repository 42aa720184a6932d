#pragma once
// The on-screen joystick: the container image on this object, the knob image on its first
// child. Pointer events from the UI turn the finger's place into InputDirection, which the
// walker reads every frame; while a finger is down, footsteps play every kStepPeriod seconds
// with clips for the surface the walker last touched.
//
// InputDirection layout: x is the sideways deflection, y and z both hold the forward one (the
// walker reads x and z, the knob x and y). Its length over all three is at most 1.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace game {

class SelectorMovement : public platform::scene::Component, public platform::ui::PointerHandler {
public:
    static constexpr float kStepPeriod = 0.55f;  // seconds of game time, first step included
    static constexpr float kMinStepVolume = 0.2f;
    static constexpr float kMaxStepVolume = 0.9f;

    platform::scene::ComponentRef<platform::ui::Image> jsContainer;  // taken at start
    platform::scene::ComponentRef<platform::ui::Image> joystick;     // the knob, taken at start
    platform::Vec3 InputDirection;                                   // (0, 0, 0) at rest
    platform::scene::ComponentRef<platform::audio::AudioSource> FStepSource;
    // At least six: 0-1 grass steps, 2-5 concrete steps.
    std::vector<platform::scene::SoundClip> FStepSounds;
    platform::scene::ObjectRef playerFPS;  // the body with the walker

    // Called by the repeating step timer: one footstep for the walker's groundNumber (0 grass,
    // 1 concrete, anything else silent) at a random volume in [0.2, 0.9].
    void footStepSound();

    // UI events: down starts the step timer and maps the point; drag maps it; up rests.
    void pointerDown(const platform::ui::PointerEvent& e) override;
    void drag(const platform::ui::PointerEvent& e) override;
    void pointerUp(const platform::ui::PointerEvent& e) override;

    void start() override;

    static void describe(platform::scene::TypeBuilder<SelectorMovement>& t);

private:
    // Sets InputDirection from a screen point; a point off the container's plane changes nothing.
    void mapPointer(platform::Vec2 screen);
    void placeKnob();
    platform::Vec2 containerSize() const;
};

}  // namespace game
