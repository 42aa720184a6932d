/*
 * Splits the look delta between two objects: yaw goes to the body and pitch to the view. The pause
 * test sits in frame, ahead of turn, so a direct call to turn acts even while a menu is open.
 */
#include "game/player/player_look.h"

#include <algorithm>

#include "game/player/fire.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/time/clock.h"

namespace game {

using platform::Quat;
using platform::Vec2;
using platform::Vec3;

namespace {
bool isOpen(const platform::scene::ObjectRef& panel) { return panel && panel->activeInHierarchy(); }

// Euler angles come back in 0..360; the clamp wants -180..180.
float signedDegrees(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    return degrees;
}
}  // namespace

void PlayerLook::start() {
    // A view tilted up by 10 degrees may report 350, which becomes -10; clamping 350 directly
    // would give 80.
    if (view) pitch = std::clamp(signedDegrees(view->localEulerAngles().x), kMinPitch, kMaxPitch);
}

bool PlayerLook::playing() const {
    if (!(platform::time::scale() > 0)) return false;
    const fire* weapon = fire::onCamera(view.get());
    // Without a weapon on the view there is no menu to wait for, so the look stays active.
    return !weapon || (!isOpen(weapon->MainMenu) && !isOpen(weapon->Orvanel));
}

void PlayerLook::frame() {
    Vec2 delta = platform::input::lookDelta();
    if ((delta.x != 0 || delta.y != 0) && playing()) turn(delta);
}

void PlayerLook::turn(Vec2 degrees) {
    if (degrees.x != 0)
        object().setRotation(Quat::axisAngle(Vec3::up(), degrees.x) * object().rotation());
    // Pitch builds up in the field and replaces the view's whole local rotation, so a pitch of 70
    // turned by 20 stops at 80.
    pitch = std::clamp(pitch + degrees.y, kMinPitch, kMaxPitch);
    if (view) view->setLocalRotation(Quat::axisAngle(Vec3::right(), pitch));
}

void PlayerLook::describe(platform::scene::TypeBuilder<PlayerLook>& t) {
    t.field("view", &PlayerLook::view).internal("pitch", &PlayerLook::pitch);
}

}  // namespace game
