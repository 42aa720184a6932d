#pragma once
// Draws a QuadList over the whole frame with alpha blending. Private to the renderer.

#include <epoxy/gl.h>

#include <functional>
#include <string>

#include "platform/render/detail/gl_program.h"
#include "platform/render/quad_list.h"

namespace platform::render::detail {

class GlQuadRenderer {
public:
    GlQuadRenderer() = default;
    ~GlQuadRenderer();
    GlQuadRenderer(const GlQuadRenderer&) = delete;
    GlQuadRenderer& operator=(const GlQuadRenderer&) = delete;

    // "" or the shader error.
    std::string init();
    // `textureOf` maps each batch's texture key to a GL texture (0 draws nothing for it).
    // Returns the number of draw calls made.
    int draw(const QuadList& quads, int frameWidth, int frameHeight,
             const std::function<GLuint(const void*)>& textureOf);

private:
    GlProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
};

// Creates or refills an RGBA8 texture (linear filtering, clamped); returns its id.
GLuint uploadRgbaTexture(GLuint existing, int width, int height, const void* pixels, bool smooth);

}  // namespace platform::render::detail
