#pragma once
// The on-screen controls as the player set them up (input.left_handed, input.control_size,
// input.control_opacity): on the HUD, it remembers each control's placement as laid out, then
// mirrors it left to right for the left hand, scales its size (and, above the laid-out size, its
// distance from the screen's edge) and fades its images. A change in the settings or in the
// screen's shape shows in the next frame.
//
// A size the screen cannot hold is brought down until no control overlaps another, leaves the
// screen or covers one of `keepClear` (the HUD's strips, its top-row buttons, the read-outs).
// Below the laid-out size the controls shrink about their own centres, so nothing new meets.

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"
#include "platform/ui/rect_transform.h"

namespace game {

class ControlLayout : public platform::scene::Component {
public:
    std::vector<platform::scene::ObjectRef> controls;  // the joystick and the buttons
    // Read-outs that only change sides with the controls, so none lands under a thumb.
    std::vector<platform::scene::ObjectRef> mirrored;
    std::vector<platform::scene::ObjectRef> keepClear;

    struct Layout {
        bool leftHanded = false;
        float size = 1;
        float opacity = 1;
        bool operator==(const Layout&) const = default;
    };

    void start() override;
    void frame() override;
    void removed() override;
    // Places every control for `layout` (the frame hook passes the settings in force).
    void apply(const Layout& layout);
    const Layout& applied() const { return applied_; }
    // The size the controls have on this screen: the asked one, or less where it does not fit.
    float sizeInUse() const { return sizeInUse_; }
    // The last laid-out HUD's answer, for the settings screen: true when it had to shrink the
    // asked size.
    static bool lastSizeReduced();
    // Where the controls, the read-outs and `keepClear` stand on the screen now (pixels, top
    // left origin), for what the HUD draws over the view and must keep off them.
    std::vector<platform::ui::Rect> screenRects() const;

    static void describe(platform::scene::TypeBuilder<ControlLayout>& t);

private:
    struct Placement {
        platform::scene::ObjectRef object;
        bool placed = false;  // a control or a read-out; a control's child (the knob) is not
        bool scaled = false;  // a control or its child: sized and faded
        platform::Vec2 anchorMin, anchorMax, pivot, position, size;
        float alpha = 1;
    };
    void remember(platform::scene::Object& object, bool placed, bool scaled);
    void place(const Layout& layout, float size);
    bool fits() const;
    platform::Vec2 canvasSize() const;
    void fade();

    std::vector<Placement> placements_;
    Layout applied_;
    platform::Vec2 appliedFor_;  // the canvas size the layout was made for
    float sizeInUse_ = 1;
};

}  // namespace game
