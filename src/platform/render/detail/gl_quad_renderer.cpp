/*
 * Draws textured, coloured quads given in frame pixels, one draw call per batch. init() builds the
 * program and records the vertex layout in a vertex array; draw() then looks up the textures,
 * uploads the whole list and walks the batches in order, so later ones blend over earlier ones. It
 * sets the GL state it needs and restores little of it: depth test, culling and blending are off
 * afterwards, and a 3D pass must switch on what it uses.
 */
#include "platform/render/detail/gl_quad_renderer.h"

#include <cstddef>

namespace platform::render::detail {
namespace {

// Positions have their origin at the top left, so y is flipped for GL: in an 800 × 600 frame (0,
// 0) becomes (-1, 1) and (200, 150) becomes (-0.5, 0.5).
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uFrameSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec2 ndc = vec2(aPosition.x / uFrameSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uFrameSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// The vertex colour tints the texel and scales its alpha; the result is not premultiplied, which
// the blend factors in draw() rely on.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace

GlQuadRenderer::~GlQuadRenderer() {
    if (!contextCurrent()) return;
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteVertexArrays(1, &vao_);
}

std::string GlQuadRenderer::init() {
    // On a shader error vao_ stays 0, and draw() then does nothing.
    if (auto e = program_.build("quad", kVertex, kFragment); !e.empty()) return e;
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Each glVertexAttribPointer below captures the buffer bound at that moment, so this binding
    // has to come first.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalizes the four colour bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    glGenBuffers(1, &ibo_);
    // The index buffer binding is part of the vertex array, so it is made while vao_ is bound and
    // returns with it in draw().
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    return {};
}

int GlQuadRenderer::draw(const QuadList& quads, int frameWidth, int frameHeight,
                         const std::function<GLuint(const void*)>& textureOf) {
    if (quads.batches().empty() || !vao_) return 0;
    // Resolve textures first: uploads must not happen between binding and drawing.
    std::vector<GLuint> textures;
    textures.reserve(quads.batches().size());
    for (auto& b : quads.batches()) textures.push_back(textureOf(b.texture));

    glViewport(0, 0, frameWidth, frameHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that coverage adds up: 0.5 drawn over an opaque 1 stays
    // 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(program_.uniform("uFrameSize"), float(frameWidth), float(frameHeight));
    glUniform1i(program_.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    // Unlike the index buffer, this binding is not kept by the vertex array and must be set again
    // for the upload.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.vertices().size() * sizeof(QuadVertex)),
                 quads.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.indices().size() * 4), quads.indices().data(),
                 GL_STREAM_DRAW);
    int calls = 0;
    for (size_t i = 0; i < quads.batches().size(); ++i) {
        // Skipping a batch does not disturb the others, as each carries its own first index.
        if (!textures[i]) continue;
        const QuadBatch& b = quads.batches()[i];
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        // With an index buffer bound, the pointer argument is a byte offset: index 6 starts at
        // byte 24.
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.firstIndex) * 4));
        ++calls;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return calls;
}

GLuint uploadRgbaTexture(GLuint existing, int width, int height, const void* pixels, bool smooth) {
    GLuint id = existing;
    // Passing 0 creates the texture; any other name is refilled, and the size may change because
    // the storage is specified anew. The texture stays bound afterwards.
    if (!id) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is filled, so the minifying filter must be one without mipmaps; GL's default
    // would leave the texture incomplete.
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace platform::render::detail
