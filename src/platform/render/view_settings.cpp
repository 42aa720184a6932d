#include "platform/render/view_settings.h"

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"

namespace platform::render {

ViewSettings::ViewSettings(const core::EngineSettings& settings)
    : fieldOfView_(settings.render.fieldOfView), quality_(settings.render.quality) {}

void ViewSettings::sceneStarted(scene::Scene&) {
    applied_ = kDefaultFieldOfView;
    applyFieldOfView(fieldOfView_);
}

void ViewSettings::applyFieldOfView(double degrees) {
    fieldOfView_ = degrees;
    if (Camera* camera = Camera::main()) camera->fieldOfView += float(degrees - applied_);
    applied_ = degrees;
}

void ViewSettings::applyRenderQuality(const std::string& quality) {
    if (quality == quality_) return;
    quality_ = quality;
    log::info("render quality " + quality + " takes hold at the next start");
}

void ViewSettings::settingsChanged(const core::EngineSettings& settings) {
    applyFieldOfView(settings.render.fieldOfView);
    if (Window* window = Window::current(); window && window->fullscreen() != settings.window.fullscreen)
        window->setFullscreen(settings.window.fullscreen);
    applyRenderQuality(settings.render.quality);
}

}  // namespace platform::render
