#pragma once
// The presentation module: the game's resolution wishes at the start of each frame, the 3D
// view, and the finished frame shown at the end. The UI and GUI modules, added after it, draw
// their overlays into the frame between (render/draw2d.h).
//
// The program adds it after openWindow succeeded. Without a window (or when the GL shaders
// fail, which is logged) it does nothing, so an engine runs the same with or without it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/module.h"

namespace platform::render {

struct FrameStats {
    int drawCalls = 0;      // GL draw calls of the last frame, overlays included
    int staticBatches = 0;  // merged static buffers (cells)
};

// The figures of the last frame presented (all zero headless or before the first frame).
FrameStats frameStats();

class RenderModule : public core::Module {
public:
    // `quality` names a picture quality (render_quality.h); an unknown name is logged and
    // "high" is used.
    explicit RenderModule(std::string_view quality = "high");
    ~RenderModule() override;

    const char* name() const override { return "render"; }
    void sceneUnloading(scene::Scene& scene) override;
    void beginFrame() override;
    void draw() override;
    void endFrame() override;
    // The GL objects the window's context holds, by kind ("gl.textures", ...): the UI's and
    // the GUI's as well as the 3D view's.
    void countLive(core::LiveCounts& counts) const override;

    // False when there is no window or the renderer could not start (error() says why).
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    const FrameStats& lastFrameStats() const { return lastStats_; }

    // Switches the picture quality ("low" | "medium" | "high") from the next frame on; the
    // settings panel calls it (through core::findModule<RenderModule>()) when the player picks
    // one. False, with the reason in the log, for an unknown name or when the renderer is not
    // ready; the old quality then stays.
    bool setQuality(std::string_view quality);
    // The name of the quality in use.
    std::string_view quality() const;

private:
    void saveNumberedScreenshot();

    struct Parts;
    std::unique_ptr<Parts> parts_;
    bool ready_ = false;
    std::string error_;
    FrameStats stats_, lastStats_;
    int screenshotNumber_ = 0;
};

}  // namespace platform::render
