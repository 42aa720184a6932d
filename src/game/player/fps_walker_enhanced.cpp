/*
 * Turns joystick or axis input into steps of the player body and keeps track of whether it stands
 * on something. Each frame reads the input, moves the body and then casts a ray downward, so the
 * ray starts from the position just reached. The result stays in IsGrounded, which a jump press
 * reads until the next frame's test replaces it. Collision and trigger events arrive apart from
 * this cycle and touch only the surface number and the body's position.
 */
#include "game/player/fps_walker_enhanced.h"

#include <cmath>

#include "game/player/selector_movement.h"
#include "platform/input/input.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

namespace game {

using platform::Vec2;
using platform::Vec3;

namespace {
// A direction whose squared length is below this counts as the joystick at rest.
constexpr float kRestThreshold = 1e-10f;
}  // namespace

void FPSWalkerEnhanced::start() {
    audioSource.reset(object().getComponent<platform::audio::AudioSource>());
    // Measured once, so later crouch and death resizes keep the ray length.
    if (auto* capsule = object().getComponent<platform::physics::CapsuleCollider>())
        DisstanceToTheGround = capsule->bounds().extents.y;
}

void FPSWalkerEnhanced::frame() {
    move(moveInput());
    testGround();
}

Vec2 FPSWalkerEnhanced::moveInput() const {
    // The joystick switched off (the truck's ride): the keyboard does not walk either.
    if (movement && !movement->object().activeInHierarchy()) return {};
    // The stick's z is the forward part. With no joystick set, the zero vector falls through to
    // the axes.
    Vec3 stick = movement ? movement->InputDirection : Vec3{};
    if (stick.sqrLength() >= kRestThreshold) return {stick.x, stick.z};
    // Keyboard and gamepad: a full deflection walks like a full joystick, the diagonal no
    // faster than straight ahead.
    Vec2 axes{platform::input::axis("Horizontal"), platform::input::axis("Vertical")};
    float length = std::sqrt(axes.x * axes.x + axes.y * axes.y);
    // Axes of (1, 1) have length 1.41 and become about (0.71, 0.71), while (0.3, 0.4) has length
    // 0.5 and passes unchanged, so partial deflection still walks slower.
    return length > 1 ? axes * (1 / length) : axes;
}

void FPSWalkerEnhanced::move(Vec2 input) {
    // Scaling by the frame time keeps the speed independent of the frame rate: a 0.02 s frame at
    // full input moves 0.16 m.
    float step = platform::time::deltaTime() * movespeed;
    if (step == 0 || (input.x == 0 && input.y == 0)) return;
    object().translateLocal({input.x * step, 0, input.y * step});
}

void FPSWalkerEnhanced::testGround() {
    platform::Ray down{object().position(), {0, -1, 0}};
    platform::physics::RaycastHit hit;
    IsGrounded = platform::physics::raycast(down, DisstanceToTheGround + kGroundRayMargin, hit);
    if (!IsGrounded) {
        // Set again on every airborne frame and cleared by the first grounded one, so a landing
        // sounds once. It begins at 0, so a body that starts on the ground makes no sound.
        landed = 1;
        return;
    }
    if (landed == 1) {
        if (audioSource) audioSource->playOneShot(landSound, kSoundVolume);
        landed = 0;
    }
}

void FPSWalkerEnhanced::JumpNow() {
    if (!IsGrounded) return;
    if (audioSource) audioSource->playOneShot(jumpSound, kSoundVolume);
    if (auto* body = object().getComponent<platform::physics::Rigidbody>())
        body->addForce(kJumpImpulse, platform::physics::ForceMode::impulse);
}

void FPSWalkerEnhanced::collisionEnter(const platform::physics::Collision& collision) {
    if (!collision.object) return;
    // Any other tag leaves the last surface number in place.
    if (collision.object->compareTag("grass"))
        groundNumber = 0;
    else if (collision.object->compareTag("concrete"))
        groundNumber = 1;
}

void FPSWalkerEnhanced::triggerEnter(platform::physics::Collider& other) {
    if (other.object().compareTag("wallno")) object().setPosition(kOutOfBoundsReturn);
}

void FPSWalkerEnhanced::describe(platform::scene::TypeBuilder<FPSWalkerEnhanced>& t) {
    t.internal("speed", &FPSWalkerEnhanced::speed)
        .internal("movespeed", &FPSWalkerEnhanced::movespeed)
        .field("movement", &FPSWalkerEnhanced::movement)
        .internal("DisstanceToTheGround", &FPSWalkerEnhanced::DisstanceToTheGround)
        .internal("IsGrounded", &FPSWalkerEnhanced::IsGrounded)
        .field("jumpSound", &FPSWalkerEnhanced::jumpSound)
        .field("landSound", &FPSWalkerEnhanced::landSound)
        .internal("audioSource", &FPSWalkerEnhanced::audioSource)
        .field("groundNumber", &FPSWalkerEnhanced::groundNumber)
        .internal("landed", &FPSWalkerEnhanced::landed)
        .operation("JumpNow", &FPSWalkerEnhanced::JumpNow);
}

}  // namespace game
