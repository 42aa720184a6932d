/*
 * Draws lists of textured, coloured quads in pixel coordinates over the current framebuffer, and
 * owns the textures they use. QuadPainter::init() builds the shader and vertex layout once; draw()
 * then looks up the textures, uploads the whole list and issues its batches in order. GpuTexture
 * owns one GL name, which the painter reads directly. Draw calls are added to the shared overlay
 * state, which also holds the frame that overlayFrame() reports.
 */
#include "platform/render/draw2d.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <vector>

#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/gl_program.h"
#include "platform/render/detail/overlay_frame.h"
#include "platform/render/window.h"

namespace platform::render {
namespace {

// Positions are pixels from the top left, so y is flipped for GL. In an 800 x 600 frame, (400,
// 150) becomes (0, 0.5).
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

// The vertex colour tints the picture. Alpha stays unmultiplied into the colour, which is what the
// blend function in draw() expects.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Without a current context the name is simply forgotten by its owner.
void deleteTexture(unsigned id) {
    if (!id || !detail::contextCurrent()) return;
    GLuint gl = id;
    detail::counted::deleteTextures(1, &gl);
}

}  // namespace

namespace detail {
OverlayState& overlayState() {
    static OverlayState state;
    return state;
}
}  // namespace detail

OverlayFrame overlayFrame() { return detail::overlayState().frame; }

bool drawingAvailable() { return Window::current() != nullptr; }

GpuTexture::~GpuTexture() { deleteTexture(id_); }

// Frees the picture held so far, then takes the other's name and zeroes it, so two owners never
// delete the same texture. Self-assignment must be skipped, as it would delete the picture being
// kept.
GpuTexture& GpuTexture::operator=(GpuTexture&& other) noexcept {
    if (this != &other) {
        deleteTexture(id_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

// Reuses the name when there is one, so a refill may change the size and filter without changing
// the texture's identity. The texture stays bound and the unpack alignment stays at 1 afterwards.
void GpuTexture::upload(int width, int height, const void* rgba, bool smooth) {
    GLuint id = id_;
    if (!id) detail::counted::genTextures(1, &id);
    id_ = id;
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // There are no mipmaps, and GL's default minifying filter needs them, so the filter must be
    // set for the texture to be usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

struct QuadPainter::Gl {
    detail::GlProgram program;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<GLuint> textures;  // this draw's, by batch

    ~Gl() {
        if (!detail::contextCurrent()) return;
        detail::counted::deleteBuffers(1, &vbo);
        detail::counted::deleteBuffers(1, &ibo);
        detail::counted::deleteVertexArrays(1, &vao);
    }
};

QuadPainter::QuadPainter() : gl_(std::make_unique<Gl>()) {}
QuadPainter::~QuadPainter() = default;

// Has to succeed before draw() shows anything: a shader error returns with vao still 0, and draw()
// then does nothing.
std::string QuadPainter::init() {
    Gl& g = *gl_;
    if (auto e = g.program.build("quad", kVertex, kFragment); !e.empty()) return e;
    detail::counted::genVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    detail::counted::genBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    // The four colour bytes are normalised, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(QuadVertex, color)));
    detail::counted::genBuffers(1, &g.ibo);
    // The index buffer binding is stored in the vertex array, so it must be made while the array
    // is bound; draw() relies on getting it back that way.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBindVertexArray(0);
    return {};
}

int QuadPainter::draw(const QuadList& quads, int frameWidth, int frameHeight, const TextureLookup& textureOf) {
    Gl& g = *gl_;
    if (quads.batches().empty() || !g.vao) return 0;
    // Resolve textures first: uploads must not happen between binding and drawing.
    g.textures.clear();
    // One entry is stored per batch, 0 included, so that index i below names the same batch in
    // both lists.
    for (auto& b : quads.batches()) {
        const GpuTexture* t = textureOf(b.texture);
        g.textures.push_back(t ? t->id_ : 0);
    }

    glViewport(0, 0, frameWidth, frameHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha accumulates as coverage: 0.5 drawn over 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.program.use();
    glUniform2f(g.program.uniform("uFrameSize"), float(frameWidth), float(frameHeight));
    glUniform1i(g.program.uniform("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.vao);
    // Unlike the index buffer, this binding is not part of the vertex array and must be repeated
    // for the upload.
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.vertices().size() * sizeof(QuadVertex)),
                 quads.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quads.indices().size() * 4), quads.indices().data(),
                 GL_STREAM_DRAW);
    int calls = 0;
    for (size_t i = 0; i < quads.batches().size(); ++i) {
        if (!g.textures[i]) continue;
        const QuadBatch& b = quads.batches()[i];
        glBindTexture(GL_TEXTURE_2D, g.textures[i]);
        // The offset is in bytes, four per index: a batch starting at index 12 begins at byte 48.
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.firstIndex) * 4));
        ++calls;
    }
    glBindVertexArray(0);
    // Depth testing and face culling stay off; a later pass that needs them must enable them.
    glDisable(GL_BLEND);
    detail::overlayState().drawCalls += calls;
    return calls;
}

}  // namespace platform::render
