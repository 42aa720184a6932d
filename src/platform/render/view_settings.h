#pragma once
// The view's settings in play: the field of view of the main camera, fullscreen, and the
// rendering quality. Built from the settings at start; a settings screen's changes apply at
// once through settingsChanged.
//
// Field of view: a scene's main camera keeps its own field of view as the unzoomed default
// (60 degrees); the setting moves it by the difference, so a zoom in progress stays a zoom.

#include <string>

#include "platform/core/module.h"
#include "platform/core/settings.h"

namespace platform::render {

class ViewSettings : public core::Module {
public:
    static constexpr double kDefaultFieldOfView = 60;

    explicit ViewSettings(const core::EngineSettings& settings);

    const char* name() const override { return "view settings"; }
    void sceneStarted(scene::Scene& scene) override;
    void settingsChanged(const core::EngineSettings& settings) override;

    // The quality the renderer is asked for ("low" | "medium" | "high").
    const std::string& quality() const { return quality_; }

private:
    void applyFieldOfView(double degrees);
    // The one place a quality change reaches the renderer, which switches at once.
    void applyRenderQuality(const std::string& quality);

    double fieldOfView_;
    double applied_ = kDefaultFieldOfView;  // what the current main camera was moved to
    std::string quality_;
};

}  // namespace platform::render
