/*
 * Shows and hides one panel object; both operations do nothing when no panel is set, and describe
 * exposes them by name.
 */
#include "game/flow/confirm_panel.h"

#include "platform/scene/object.h"

namespace game {

void ConfirmPanel::open() {
    if (panel) panel->setActive(true);
}

void ConfirmPanel::close() {
    if (panel) panel->setActive(false);
}

void ConfirmPanel::describe(platform::scene::TypeBuilder<ConfirmPanel>& t) {
    t.field("panel", &ConfirmPanel::panel)
        .operation("open", &ConfirmPanel::open)
        .operation("close", &ConfirmPanel::close);
}

}  // namespace game
