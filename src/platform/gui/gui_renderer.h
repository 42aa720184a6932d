#pragma once
// Draws this frame's recorded GUI boxes over everything else. Needs a current GL context; the
// GUI module calls draw after the components' gui() hooks.

#include <memory>
#include <string>

#include "platform/render/quad_list.h"

namespace platform::render {
class GpuTexture;
class QuadPainter;
}

namespace platform::gui {

class Texture;

class GuiRenderer {
public:
    GuiRenderer();
    ~GuiRenderer();
    GuiRenderer(const GuiRenderer&) = delete;
    GuiRenderer& operator=(const GuiRenderer&) = delete;

    // "" or the shader error.
    std::string init();
    // Returns the draw calls made.
    int draw(int frameWidth, int frameHeight);

private:
    static const render::GpuTexture* textureOf(const void* key);
    std::unique_ptr<render::QuadPainter> painter_;
    render::QuadList quads_;
};

}  // namespace platform::gui
