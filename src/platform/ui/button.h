#pragma once
// A button: a control that calls bound operations when pressed, released and clicked.
// A non-interactable button calls nothing and is drawn greyed.

#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::ui {

class Button : public scene::Component {
public:
    bool interactable = true;
    std::vector<scene::Binding> onClick;    // pointer released over the button
    std::vector<scene::Binding> onPress;    // pointer went down on it
    std::vector<scene::Binding> onRelease;  // the pointer that pressed it went up
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.6f};

    void press();
    void release(bool stillOver);

    static void describe(scene::TypeBuilder<Button>& t);
};

}  // namespace platform::ui
