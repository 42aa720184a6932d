/*
 * Carries each frame from beginFrame, which applies a waiting resolution and clears the counters,
 * through draw, which renders the current scene into the window's frame, to endFrame, which
 * presents it and publishes the figures. Overlays painted after draw are counted in a shared
 * overlay state that draw sets up and endFrame empties. The constructor decides whether the
 * renderer is ready; if it is not, no frame is drawn or presented.
 */
#include "platform/render/render_module.h"

#include <filesystem>

#include "platform/core/text_file.h"
#include "platform/render/camera.h"
#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/overlay_frame.h"
#include "platform/render/render_quality.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/window.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"

namespace platform::render {

namespace {
// Kept outside the module so that frameStats can answer without one; all zero until a frame is
// presented.
FrameStats& presentedStats() {
    static FrameStats stats;
    return stats;
}
}  // namespace

FrameStats frameStats() { return presentedStats(); }

struct RenderModule::Parts {
    SceneRenderer scene;
};

RenderModule::RenderModule(std::string_view quality) : parts_(std::make_unique<Parts>()) {
    if (!Window::current()) {
        error_ = "no window is open";
        return;
    }
    std::optional<RenderQuality> chosen = renderQuality(quality);
    if (!chosen) {
        log::warning("renderer: unknown quality \"" + std::string(quality) + "\", using \"high\"");
        // Relies on "high" being a known quality, since the result is dereferenced below without
        // another check.
        chosen = renderQuality("high");
    }
    error_ = parts_->scene.init(*chosen);
    if (!error_.empty()) {
        log::error("renderer: " + error_);
        return;
    }
    ready_ = true;
}

RenderModule::~RenderModule() {
    // Both outlive the module, so they are reset here; otherwise frameStats would go on reporting
    // its last frame.
    detail::overlayState() = {};
    presentedStats() = {};
}

bool RenderModule::setQuality(std::string_view quality) {
    std::optional<RenderQuality> chosen = renderQuality(quality);
    if (!chosen) {
        log::warning("renderer: unknown quality \"" + std::string(quality) + "\"");
        return false;
    }
    if (!ready_) return false;
    if (std::string error = parts_->scene.setQuality(*chosen); !error.empty()) {
        log::error("renderer: quality \"" + std::string(quality) + "\": " + error);
        return false;
    }
    return true;
}

std::string_view RenderModule::quality() const { return parts_->scene.quality().name; }

void RenderModule::sceneUnloading(scene::Scene&) {
    if (ready_) parts_->scene.forgetScene();
}

namespace {
// The window's fullscreen state is the player's setting (the settings screen and F11 set it).
void applyResolution(Window& window, Resolution wanted) {
    Resolution now{window.drawableWidth(), window.drawableHeight(), window.fullscreen()};
    Resolution next = Screen::windowFor(wanted, now, Screen::kDesktop);
    if (next.fullscreen != now.fullscreen) window.setFullscreen(next.fullscreen);
    // A size is applied only when the result is windowed, and after any switch out of fullscreen.
    if (!next.fullscreen && (next.width != now.width || next.height != now.height))
        window.resize(next.width, next.height);
}
}  // namespace

void RenderModule::beginFrame() {
    Window* window = Window::current();
    if (!ready_ || !window) return;
    Resolution wanted;
    if (Screen::takePendingResolution(wanted)) applyResolution(*window, wanted);
    // Cleared once per frame, because draw and endFrame add to the draw call count.
    stats_ = {};
}

void RenderModule::draw() {
    Window* window = Window::current();
    scene::Scene* current = scene::currentScene();
    if (!ready_ || !window || !current) return;
    window->frame().bind();
    int w = window->pixelWidth(), h = window->pixelHeight();
    stats_.drawCalls += parts_->scene.draw(*current, Camera::main(), w, h);
    stats_.staticBatches = int(parts_->scene.staticBatch().chunks().size());
    window->frame().markDrawn();
    // The frame stays bound for the UI and the GUI, which draw next.
    detail::overlayState() = {{w, h}, 0};
}

void RenderModule::endFrame() {
    Window* window = Window::current();
    detail::OverlayState overlays = detail::overlayState();
    // Taken and emptied before the early return, so a frame that is not presented leaves no
    // overlay count behind.
    detail::overlayState() = {};
    if (!ready_ || !window) return;
    // Comes before present, when the overlays are already in the frame.
    if (window->screenshotRequested()) saveNumberedScreenshot();
    window->present();
    // With 120 calls from the scene and 8 from overlays, the published figure is 128.
    stats_.drawCalls += overlays.drawCalls;
    lastStats_ = stats_;
    presentedStats() = stats_;
}

void RenderModule::countLive(core::LiveCounts& counts) const { detail::counted::addCounts(counts); }

void RenderModule::saveNumberedScreenshot() {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(log::filePath()).parent_path();
    fs::path file;
    // Whatever stands at a name (a link loop too) keeps that name taken.
    do {
        // The counter lives as long as the module: if 1 and 2 are taken, this shot becomes 3 and
        // the next search starts at 4.
        file = folder / ("screenshot-" + std::to_string(++screenshotNumber_) + ".png");
    } while (core::anythingAt(file.string()));
    saveScreenshot(file.string());
}

}  // namespace platform::render
