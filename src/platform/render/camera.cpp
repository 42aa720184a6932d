/*
 * Works out which part of the screen a view covers, builds its matrices and viewport rays, and
 * finds the main camera. A fixedAspect_ of 0 means the screen's own shape. projection() and
 * viewportPointToRay() both use fieldOfView and aspect(), so a ray meets what is drawn at its
 * point, apart from viewTurn.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/render/screen.h"
#include "platform/scene/scene.h"
#include "platform/math/portable_math.h"

namespace platform::render {

float Camera::aspect() const {
    if (fixedAspect_ > 0) return fixedAspect_;
    return float(Screen::width()) / float(std::max(1, Screen::height()));
}

void Camera::setAspect(float a) { fixedAspect_ = a > 0 ? a : 0; }

// On a 1920 x 1080 screen a fixed aspect of 4:3 gives a width of 1440 with bars of 240 at each
// side; an aspect of 2 gives a height of 960 with bars of 60.
PixelRect Camera::viewportPixels() const {
    float sw = float(Screen::width()), sh = float(Screen::height());
    if (fixedAspect_ <= 0 || sw <= 0 || sh <= 0) return {0, 0, sw, sh};
    float screenAspect = sw / sh;
    if (screenAspect > fixedAspect_) {
        float w = sh * fixedAspect_;
        return {(sw - w) * 0.5f, 0, w, sh};
    }
    float h = sw / fixedAspect_;
    return {0, (sh - h) * 0.5f, sw, h};
}

// At 90 degrees and aspect 2, the corner (1, 1) gives (2, 1, 1) before normalizing and turning.
Ray Camera::viewportPointToRay(Vec2 vp) const {
    float tanHalf = portable::tan(fieldOfView * kDegToRad * 0.5f);
    float x = (vp.x * 2 - 1) * tanHalf * aspect();
    float y = (vp.y * 2 - 1) * tanHalf;
    const scene::Object& o = object();
    Vec3 dir = (o.rotation() * Vec3{x, y, 1}).normalized();
    return Ray{o.position(), dir};
}

Mat4 Camera::projection() const {
    return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::view() const { return Mat4::view(object().position(), object().rotation() * viewTurn); }

// A tagged object whose camera is absent or disabled does not end the search; the roots are then
// tried in order.
Camera* Camera::main() {
    if (scene::Object* o = scene::findWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    Camera* found = nullptr;
    std::vector<Camera*> all;
    for (auto& root : scene::active().roots()) {
        all.clear();
        root->getComponentsInChildren(all, false);
        for (Camera* c : all)
            if (c->enabled() && !found) found = c;
        if (found) break;
    }
    return found;
}

void Camera::describe(scene::TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView, {1, 179})
        .field("nearClipPlane", &Camera::nearClipPlane, {1e-4, 1e5})
        .field("farClipPlane", &Camera::farClipPlane, {1e-4, 1e5})
        .field("backgroundColor", &Camera::backgroundColor);
}

// The tests are negated so that NaN fails them too.
std::string Camera::validate() const {
    if (!(fieldOfView > 0 && fieldOfView < 180)) return "fieldOfView: expected degrees between 0 and 180";
    if (!(nearClipPlane > 0 && farClipPlane > nearClipPlane))
        return "nearClipPlane, farClipPlane: expected 0 < near < far";
    return {};
}

void registerCameraComponent() { scene::TypeRegistry::instance().add<Camera>("Camera"); }

}  // namespace platform::render
