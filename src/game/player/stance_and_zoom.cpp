/*
 * Applies crouch and zoom to the body, rifle, camera and controls that fire refers to. A crouch
 * takes two calls in order: changeStance reads the old crouchState, then flipStance changes it;
 * swapped, capsule and sprite would show the opposite stance.
 */
#include "game/player/stance_and_zoom.h"

#include "game/player/fire.h"
#include "game/player/hud_elements.h"
#include "platform/physics/capsule_collider.h"
#include "platform/render/camera.h"
#include "platform/scene/object.h"

namespace game {

void StanceAndZoom::changeStance() {
    const bool crouching = owner_.crouchState == 0;
    if (auto* capsule = owner_.bodyCapsule()) {
        capsule->height = crouching ? 1.0f : 2.0f;
        capsule->radius = crouching ? 0.7f : 1.0f;
    }
    hud::setImageSprite(owner_.crouchButton, crouching ? owner_.spriteStand : owner_.spriteSit);
}

void StanceAndZoom::flipStance() {
    if (owner_.crouchState == 1) {
        owner_.crouchState = 0;
    } else if (owner_.crouchState == 0) {
        owner_.crouchState = 1;
    }
}

void StanceAndZoom::zoomIn() {
    zoom(0, -10, true);
}

void StanceAndZoom::zoomOut() {
    zoom(0.04f, 10, false);
}

// The field of view is changed by a difference, so each zoomIn needs one zoomOut: 60 goes to 50
// and back, while two zoomIns in a row would leave 40. The rifle's x is set outright and its y and
// z are kept.
void StanceAndZoom::zoom(float rifleX, float fieldOfViewChange, bool zoomed) {
    if (auto& rifle = owner_.ak47) {
        auto p = rifle->localPosition();
        rifle->setLocalPosition({rifleX, p.y, p.z});
    }
    if (auto* camera = owner_.object().getComponent<platform::render::Camera>())
        camera->fieldOfView += fieldOfViewChange;
    // The control shows green while zoomed.
    hud::setImageColor(owner_.zoomButton,
                       zoomed ? platform::Color::green() : platform::Color::red());
}

}  // namespace game
