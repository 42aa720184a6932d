/*
 * Runs the one panel that may be open at a time and stops game time meanwhile. openServicesPanel
 * spawns the prefab and fills it; created() records the panel in current() and saves the time
 * scale, and Close() or removed() restores that scale once, guarded by closed_.
 */
#include "platform/services/services_panel.h"

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/scene/object.h"
#include "platform/scene/refs.h"
#include "platform/scene/spawn.h"
#include "platform/time/clock.h"
#include "platform/ui/graphic.h"

namespace platform::services {
namespace {

ServicesPanel*& current() {
    static ServicesPanel* panel = nullptr;
    return panel;
}

void setText(scene::Object* o, const std::string& text) {
    if (!o) return;
    if (auto* t = o->getComponent<ui::Text>()) t->text = text;
}

}  // namespace

void ServicesPanel::created() {
    // The old panel must close before the scale is read. It puts back the scale it saved, say 1;
    // read earlier, the new panel would save 0 and leave time stopped after closing.
    if (current() && current() != this) current()->Close();
    current() = this;
    scaleBefore_ = time::scale();
    time::setScale(0);
}

void ServicesPanel::frame() {
    if (input::keyDown("Escape")) Close();
}

void ServicesPanel::removed() {
    // Covers a panel whose object is removed without Close(). After Close() the scale is already
    // back, and setting it again could undo a later change.
    if (!closed_) time::setScale(scaleBefore_);
    closed_ = true;
    if (current() == this) current() = nullptr;
}

void ServicesPanel::Close() {
    if (closed_) return;
    closed_ = true;
    time::setScale(scaleBefore_);
    if (current() == this) current() = nullptr;
    object().remove();
}

void ServicesPanel::fill(const std::string& title, const std::vector<PanelRow>& rows) {
    scene::Object& root = object();
    setText(root.findChild("Title"), title);
    // The prefab decides how many rows fit: the loop ends at the first missing number, so with
    // Row1 to Row10 an eleventh entry is not shown, and rows left over are hidden.
    for (int i = 1;; ++i) {
        scene::Object* row = root.findChild("Row" + std::to_string(i));
        if (!row) break;
        const bool used = size_t(i) <= rows.size();
        row->setActive(used);
        if (!used) continue;
        const PanelRow& r = rows[size_t(i) - 1];
        setText(row->findChild("Left"), r.left);
        setText(row->findChild("Middle"), r.middle);
        setText(row->findChild("Right"), r.right);
        if (scene::Object* mark = row->findChild("Highlight")) mark->setActive(r.highlighted);
    }
}

void ServicesPanel::describe(scene::TypeBuilder<ServicesPanel>& t) {
    t.operation("Close", &ServicesPanel::Close);
}

bool openServicesPanel(const scene::Prefab& prefab, const std::string& title,
                       const std::vector<PanelRow>& rows) {
    scene::Object* root = scene::spawn(prefab, Vec3{});
    ServicesPanel* panel = root ? root->getComponent<ServicesPanel>() : nullptr;
    if (!panel) {
        log::error("game services: cannot open the screen \"" + prefab.name + "\"");
        // An object without the component could not be closed as a panel, so it is removed again.
        if (root) root->remove();
        return false;
    }
    panel->fill(title, rows);
    return true;
}

ServicesPanel* openPanel() { return current(); }

void registerServicesComponents() {
    scene::TypeRegistry::instance().add<ServicesPanel>("ServicesPanel");
}

}  // namespace platform::services
