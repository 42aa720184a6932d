#pragma once
// A screen-space canvas: the root of a UI tree. Its children are laid out in canvas units, a
// reference resolution scaled to the screen (so a layout made for 800 × 500 fits any screen).
//
// screenMatchMode says how the scale follows the screen's shape:
//   "matchWidthOrHeight"  a blend of the width's and the height's ratios (matchWidthOrHeight);
//   "expand"              the smaller ratio: the whole reference area is always on screen, and
//                         the canvas grows past it along the screen's longer side (phone HUDs);
//   "shrink"              the larger ratio: the reference area always covers the screen.

#include <string>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::ui {

class Canvas : public scene::Component {
public:
    Vec2 referenceResolution{800, 500};
    // 0 scales with the screen's width, 1 with its height; between them, a blend (in log space).
    float matchWidthOrHeight = 0.5f;
    std::string screenMatchMode = "matchWidthOrHeight";
    int32_t sortOrder = 0;
    // Lays out below the strip reserved at the top of the screen (a banner's); false for what
    // is drawn in that strip or over the whole screen.
    bool clearOfReservedTop = true;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units (without the reserved strip, when it keeps clear of it).
    Vec2 size() const;

    static void describe(scene::TypeBuilder<Canvas>& t);
    std::string validate() const override;

private:
    float usableHeight() const;
};

// The strip at the top of the screen, in pixels, that canvases keep clear of; 0 when none.
void setReservedTop(float pixels);
float reservedTop();

// Phones measure in dp, 1/160 inch. Phone screens of every density are about kLandscapeDp
// tall held sideways, and the canvases scale with the screen's height as if every screen
// were one: until a platform that knows the display's density sets it, that is the density.
constexpr float kLandscapeDp = 360;
void setScreenDensity(float pixelsPerDp);  // 0: not known
// Screen pixels per dp.
float pixelsPerDp();

}  // namespace platform::ui
