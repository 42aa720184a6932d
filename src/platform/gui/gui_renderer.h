#pragma once
// Draws this frame's recorded GUI boxes over everything else. Needs a current GL context; the
// render module calls draw after the components' gui() hooks.

#include <memory>
#include <string>

#include "platform/render/quad_list.h"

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
    static unsigned textureOf(const Texture& texture);
    struct Gl;
    std::unique_ptr<Gl> gl_;
    render::QuadList quads_;
};

}  // namespace platform::gui
