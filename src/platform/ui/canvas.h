#pragma once
// A screen-space canvas: the root of a UI tree. Its children are laid out in canvas units, a
// reference resolution scaled to the screen (so a layout made for 800 × 500 fits any screen).

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::ui {

class Canvas : public scene::Component {
public:
    Vec2 referenceResolution{800, 500};
    // 0 scales with the screen's width, 1 with its height; between them, a blend (in log space).
    float matchWidthOrHeight = 0.5f;
    int32_t sortOrder = 0;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 size() const;

    static void describe(scene::TypeBuilder<Canvas>& t);
    std::string validate() const override;
};

}  // namespace platform::ui
