#include "platform/render/detail/gl_objects.h"

#include <algorithm>
#include <array>

namespace platform::render::detail::counted {
namespace {

enum Kind { kBuffers, kTextures, kFramebuffers, kRenderbuffers, kVertexArrays, kPrograms, kShaders, kKinds };

constexpr std::array<const char*, kKinds> kNames = {"gl.buffers",      "gl.textures",    "gl.framebuffers",
                                                    "gl.renderbuffers", "gl.vertexArrays", "gl.programs",
                                                    "gl.shaders"};

// One GL context at a time, used from the game thread only.
std::array<long, kKinds>& live() {
    static std::array<long, kKinds> counts{};
    return counts;
}

void made(Kind kind, GLsizei n, const GLuint* ids) {
    live()[kind] += std::count_if(ids, ids + std::max(n, 0), [](GLuint id) { return id != 0; });
}

void freed(Kind kind, GLsizei n, const GLuint* ids) {
    live()[kind] -= std::count_if(ids, ids + std::max(n, 0), [](GLuint id) { return id != 0; });
}

}  // namespace

void genBuffers(GLsizei n, GLuint* ids) {
    glGenBuffers(n, ids);
    made(kBuffers, n, ids);
}
void deleteBuffers(GLsizei n, const GLuint* ids) {
    freed(kBuffers, n, ids);
    glDeleteBuffers(n, ids);
}
void genTextures(GLsizei n, GLuint* ids) {
    glGenTextures(n, ids);
    made(kTextures, n, ids);
}
void deleteTextures(GLsizei n, const GLuint* ids) {
    freed(kTextures, n, ids);
    glDeleteTextures(n, ids);
}
void genFramebuffers(GLsizei n, GLuint* ids) {
    glGenFramebuffers(n, ids);
    made(kFramebuffers, n, ids);
}
void deleteFramebuffers(GLsizei n, const GLuint* ids) {
    freed(kFramebuffers, n, ids);
    glDeleteFramebuffers(n, ids);
}
void genRenderbuffers(GLsizei n, GLuint* ids) {
    glGenRenderbuffers(n, ids);
    made(kRenderbuffers, n, ids);
}
void deleteRenderbuffers(GLsizei n, const GLuint* ids) {
    freed(kRenderbuffers, n, ids);
    glDeleteRenderbuffers(n, ids);
}
void genVertexArrays(GLsizei n, GLuint* ids) {
    glGenVertexArrays(n, ids);
    made(kVertexArrays, n, ids);
}
void deleteVertexArrays(GLsizei n, const GLuint* ids) {
    freed(kVertexArrays, n, ids);
    glDeleteVertexArrays(n, ids);
}

GLuint createProgram() {
    GLuint id = glCreateProgram();
    made(kPrograms, 1, &id);
    return id;
}
void deleteProgram(GLuint id) {
    freed(kPrograms, 1, &id);
    glDeleteProgram(id);
}
GLuint createShader(GLenum stage) {
    GLuint id = glCreateShader(stage);
    made(kShaders, 1, &id);
    return id;
}
void deleteShader(GLuint id) {
    freed(kShaders, 1, &id);
    glDeleteShader(id);
}

void addCounts(core::LiveCounts& counts) {
    for (int kind = 0; kind < kKinds; ++kind) counts[kNames[size_t(kind)]] = live()[size_t(kind)];
}

void forgetAll() { live() = {}; }

}  // namespace platform::render::detail::counted
