#pragma once
// The walker on the player body (tag "Player", with Rigidbody, CapsuleCollider, AudioSource).
//
// Every frame it moves the body in the body's own frame from the on-screen joystick or, when
// the joystick rests, from the "Horizontal" and "Vertical" axes; then it casts the ground ray
// and plays the landing sound on the first grounded frame after an airborne one. It also
// records the surface kind of what the body touches ("grass" 0, "concrete" 1) for footsteps
// and puts the body back at kOutOfBoundsReturn when it enters a trigger tagged "wallno".

#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/math/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class SelectorMovement;

class FPSWalkerEnhanced : public platform::scene::Component {
public:
    static constexpr platform::Vec3 kOutOfBoundsReturn{-8, 2, -22};
    static constexpr platform::Vec3 kJumpImpulse{0, 5, 0};  // newton seconds
    static constexpr float kGroundRayMargin = 0.1f;         // metres below the capsule
    static constexpr float kSoundVolume = 0.7f;             // jump and landing

    platform::scene::ComponentRef<SelectorMovement> movement;  // the joystick; scene set
    float DisstanceToTheGround = 0;  // half the capsule's world height, measured at start
    bool IsGrounded = false;         // result of the latest ground test
    platform::scene::SoundClip jumpSound;
    platform::scene::SoundClip landSound;
    platform::scene::ComponentRef<platform::audio::AudioSource> audioSource;  // the body's
    int32_t groundNumber = 0;  // surface last touched: 0 grass, 1 concrete
    int32_t landed = 0;        // 1 while a landing sound is owed

    // Bound to the on-screen jump control: jumps when the latest ground test found ground,
    // otherwise does nothing. Presses within the grounded window add up.
    void JumpNow();

    // Metres per second that a full deflection of the joystick or the axes moves the body.
    float moveSpeed() const { return movespeed; }

    void start() override;
    void frame() override;
    void collisionEnter(const platform::physics::Collision& collision) override;
    void triggerEnter(platform::physics::Collider& other) override;

    static void describe(platform::scene::TypeBuilder<FPSWalkerEnhanced>& t);

private:
    // Sideways (x) and forward (y) input of this frame, each -1..1, length at most 1.
    platform::Vec2 moveInput() const;
    void move(platform::Vec2 input);
    void testGround();

    // The old axis multiplier, kept declared; axes now move the body like the joystick.
    float speed = 111;
    float movespeed = 8;  // metres per second for one unit of input
};

}  // namespace game
