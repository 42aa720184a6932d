#pragma once
// The on-screen controls as the player set them up (input.left_handed, input.control_size,
// input.control_opacity): on the HUD, it remembers each control's placement as laid out, then
// mirrors it left to right for the left hand, scales its size and its distance from the
// screen's edge, and fades its images. A change in the settings shows in the next frame.

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace game {

class ControlLayout : public platform::scene::Component {
public:
    std::vector<platform::scene::ObjectRef> controls;  // the joystick and the buttons
    // Read-outs that only change sides with the controls, so none lands under a thumb.
    std::vector<platform::scene::ObjectRef> mirrored;

    struct Layout {
        bool leftHanded = false;
        float size = 1;
        float opacity = 1;
        bool operator==(const Layout&) const = default;
    };

    void start() override;
    void frame() override;
    // Places every control for `layout` (the frame hook passes the settings in force).
    void apply(const Layout& layout);
    const Layout& applied() const { return applied_; }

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
    void fade();

    std::vector<Placement> placements_;
    Layout applied_;
};

}  // namespace game
