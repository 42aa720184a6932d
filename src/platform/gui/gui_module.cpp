/*
 * Connects the box record to the frame cycle: it is emptied as a frame begins and drawn in
 * drawGui(), provided the renderer started.
 */
#include "platform/gui/gui_module.h"

#include "platform/gui/gui.h"
#include "platform/gui/gui_renderer.h"
#include "platform/render/draw2d.h"
#include "platform/core/log.h"

namespace platform::gui {

GuiModule::GuiModule() {
    if (!render::drawingAvailable()) {
        error_ = "no window is open";
        // Leaves renderer_ null; ready_ stays false, which keeps drawGui() from using it.
        return;
    }
    renderer_ = std::make_unique<GuiRenderer>();
    error_ = renderer_->init();
    if (!error_.empty()) {
        log::error("GUI renderer: " + error_);
        return;
    }
    ready_ = true;
}

// Defined here because unique_ptr needs the complete GuiRenderer to delete it.
GuiModule::~GuiModule() = default;

void GuiModule::beginFrame() { clearRecordedBoxes(); }

void GuiModule::drawGui() {
    render::OverlayFrame frame = render::overlayFrame();
    if (!ready_ || !frame) return;
    renderer_->draw(frame.width, frame.height);
}

}  // namespace platform::gui
