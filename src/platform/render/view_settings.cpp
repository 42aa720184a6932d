/*
 * Applies the view settings when a scene starts and again whenever they change. The field of view
 * is added as a difference from what was last applied, while fullscreen and quality are passed on
 * only when they differ.
 */
#include "platform/render/view_settings.h"

#include "platform/core/log.h"
#include "platform/core/services.h"
#include "platform/render/camera.h"
#include "platform/render/render_module.h"
#include "platform/render/window.h"

namespace platform::render {

ViewSettings::ViewSettings(const core::EngineSettings& settings)
    : fieldOfView_(settings.render.fieldOfView), quality_(settings.render.quality) {}

void ViewSettings::sceneStarted(scene::Scene&) {
    // A new scene's camera has had no offset yet, so the full difference from the default is due.
    applied_ = kDefaultFieldOfView;
    applyFieldOfView(fieldOfView_);
}

void ViewSettings::applyFieldOfView(double degrees) {
    fieldOfView_ = degrees;
    // Going from 60 to 75 adds 15, so a camera zoomed to 30 becomes 45.
    if (Camera* camera = Camera::main()) camera->fieldOfView += float(degrees - applied_);
    applied_ = degrees;
}

void ViewSettings::applyRenderQuality(const std::string& quality) {
    if (quality == quality_) return;
    quality_ = quality;
    // Headless there is no renderer; the saved setting takes hold at the next windowed start.
    if (auto* renderer = core::findModule<RenderModule>(); renderer && renderer->setQuality(quality))
        log::info("render quality " + quality);
}

void ViewSettings::settingsChanged(const core::EngineSettings& settings) {
    applyFieldOfView(settings.render.fieldOfView);
    if (Window* window = Window::current(); window && window->fullscreen() != settings.window.fullscreen)
        window->setFullscreen(settings.window.fullscreen);
    applyRenderQuality(settings.render.quality);
}

}  // namespace platform::render
