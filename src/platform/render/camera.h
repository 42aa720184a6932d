#pragma once
// A camera on a scene object: it looks along the object's forward (+z) axis.
//
// With a fixed aspect ratio the view keeps that shape inside the screen: bars above and below
// (letterbox) or at the sides (pillarbox) rather than a stretched picture.

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::render {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // origin top left
};

class Camera : public scene::Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000;
    Color backgroundColor{0.55f, 0.7f, 0.9f, 1};
    // A turn of the drawn view on top of the object's rotation (a weapon's kick, a shake).
    // Rays through the viewport leave it out: aim stays where the object points.
    Quat viewTurn;

    // The aspect ratio (width / height) of the view: the fixed one, or the screen's.
    float aspect() const;
    void setAspect(float widthOverHeight);  // <= 0 returns to the screen's
    bool hasFixedAspect() const { return fixedAspect_ > 0; }

    // The part of the screen the view covers, in pixels.
    PixelRect viewportPixels() const;
    // The ray from the camera through a viewport point ((0, 0) bottom left, (1, 1) top right).
    Ray viewportPointToRay(Vec2 viewport) const;
    Mat4 projection() const;
    Mat4 view() const;

    // The camera on the active object tagged "MainCamera", else the first enabled camera.
    static Camera* main();

    static void describe(scene::TypeBuilder<Camera>& t);
    std::string validate() const override;

private:
    float fixedAspect_ = 0;
};

void registerCameraComponent();

}  // namespace platform::render
