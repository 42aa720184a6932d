/*
 * Rewrites the Text on its own object every frame, so the note follows the control layout's latest
 * result; without a Text it does nothing.
 */
#include "game/flow/control_size_note.h"

#include "game/player/control_layout.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace game {

void ControlSizeNote::frame() {
    if (auto* text = object().getComponent<platform::ui::Text>())
        text->text = ControlLayout::lastSizeReduced() ? kReduced : "";
}

void ControlSizeNote::describe(platform::scene::TypeBuilder<ControlSizeNote>&) {}

}  // namespace game
