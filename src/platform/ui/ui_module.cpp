/*
 * Ties the UI renderer to the module's life: construction tries once to start it and records the
 * outcome, and draw() hands it the current scene only if that succeeded.
 */
#include "platform/ui/ui_module.h"

#include "platform/render/draw2d.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_renderer.h"

namespace platform::ui {

UiModule::UiModule() : renderer_(std::make_unique<UiRenderer>(Font::shared())) {
    if (!render::drawingAvailable()) {
        error_ = "no window is open";
        return;
    }
    error_ = renderer_->init();
    if (!error_.empty()) {
        log::error("UI renderer: " + error_);
        return;
    }
    ready_ = true;
}

// Defined here because unique_ptr needs the complete UiRenderer to delete it.
UiModule::~UiModule() = default;

void UiModule::draw() {
    render::OverlayFrame frame = render::overlayFrame();
    scene::Scene* current = scene::currentScene();
    if (!ready_ || !frame || !current) return;
    renderer_->draw(*current, frame.width, frame.height);
}

}  // namespace platform::ui
