/*
 * Turns a press or release into calls of the bound operations, in list order, while the button is
 * interactable and active; a binding whose invoke fails is logged and the rest still run.
 */
#include "platform/ui/button.h"

#include "platform/core/log.h"

namespace platform::ui {

static void callAll(const std::vector<scene::Binding>& bindings) {
    // Copy: a call may load a scene or change the bindings' owner.
    auto copy = bindings;
    for (auto& b : copy)
        if (!b.invoke()) log::warning("button binding " + b.component + "." + b.operation + " has no target");
}

void Button::press() {
    if (interactable && isActiveAndEnabled()) callAll(onPress);
}

void Button::release(bool stillOver) {
    if (!interactable || !isActiveAndEnabled()) return;
    callAll(onRelease);
    // The release bindings may have switched the button off, so its state is tested again before
    // the click.
    if (stillOver && interactable && isActiveAndEnabled()) callAll(onClick);
}

void Button::describe(scene::TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("disabledTint", &Button::disabledTint);
}

}  // namespace platform::ui
