#pragma once
// Draws the scene's UI canvases over the 3D view with the shared glyph atlas. Needs a current
// GL context; the UI module owns one and calls draw once per frame.

#include <memory>
#include <string>

#include "platform/ui/ui_batcher.h"

namespace platform::scene {
class Scene;
}

namespace platform::ui {

class UiRenderer {
public:
    explicit UiRenderer(Font& font);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // "" or the shader error.
    std::string init();
    // Lays out and draws every canvas; returns the draw calls made.
    int draw(scene::Scene& scene, int frameWidth, int frameHeight);
    const UiBatcher& batcher() const { return batcher_; }

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
    UiBatcher batcher_;
};

}  // namespace platform::ui
