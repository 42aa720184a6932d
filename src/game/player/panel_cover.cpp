/*
 * Polls the panels from start, frame and gui, and switches the control images to match. The list
 * hidden_ is both the memory of what was switched off here and the sign that something has to be
 * restored. Panels and controls are read afresh on each pass, so whoever opens a panel need not
 * report it.
 */
#include "game/player/panel_cover.h"

#include "game/player/fire.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace game {

bool PanelCover::anyUp() const {
    for (auto& panel : panels)
        if (panel && panel->activeInHierarchy()) return true;
    return false;
}

void PanelCover::start() {
    if (fire* weapon = fire::onCamera(fire::findMainCamera())) weapon->panels = this;
    follow();
}

void PanelCover::frame() { follow(); }
void PanelCover::gui() { follow(); }

void PanelCover::follow() {
    if (anyUp()) {
        hideControls();
    } else if (!hidden_.empty()) {
        showControls();
    }
}

// Also catches a control that something switched back on while a panel is still up.
void PanelCover::hideControls() {
    std::vector<platform::ui::Image*> images;
    for (auto& control : controls) {
        if (!control) continue;
        images.clear();
        control->getComponentsInChildren(images, /*includeInactive=*/true);
        for (auto* image : images) {
            // Images already off are not recorded, so one that was off before the panel opened
            // stays off after it closes.
            if (!image->enabled()) continue;
            image->setEnabled(false);
            hidden_.push_back(image);
        }
    }
}

void PanelCover::showControls() {
    // An entry may be empty by now, and an image recorded twice is merely enabled twice.
    for (auto& image : hidden_)
        if (image) image->setEnabled(true);
    hidden_.clear();
}

void PanelCover::describe(platform::scene::TypeBuilder<PanelCover>& t) {
    t.field("panels", &PanelCover::panels).field("controls", &PanelCover::controls);
}

}  // namespace game
