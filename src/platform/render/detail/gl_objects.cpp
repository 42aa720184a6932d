/*
 * Wraps GL's creation and deletion calls and keeps a running count of live names per kind. The
 * array forms go through made() and freed(), while programs and shaders, which GL makes one at a
 * time, do the same steps by hand. All of them change the one table in live(), which addCounts()
 * reports and forgetAll() clears once the context is gone.
 */
#include "platform/render/detail/gl_objects.h"

#include <algorithm>
#include <array>

namespace platform::render::detail::counted {
namespace {

// The values index both the counts and kNames, so a new kind needs its name at the same position
// and must stand before kKinds, which is the number of kinds.
enum Kind { kBuffers, kTextures, kFramebuffers, kRenderbuffers, kVertexArrays, kPrograms, kShaders, kKinds };

constexpr std::array<const char*, kKinds> kNames = {"gl.buffers",      "gl.textures",    "gl.framebuffers",
                                                    "gl.renderbuffers", "gl.vertexArrays", "gl.programs",
                                                    "gl.shaders"};

// One GL context at a time, used from the game thread only.
std::array<long, kKinds>& live() {
    static std::array<long, kKinds> counts{};
    return counts;
}

// Counts non-zero names: {5, 0, 7} gives 2. A negative n, which GL rejects without touching the
// array, is taken as an empty range.
long named(GLsizei n, const GLuint* ids) {
    return std::count_if(ids, ids + std::max(n, 0), [](GLuint id) { return id != 0; });
}

// glGen* and glDelete* of one kind, counted after making and before freeing.
template <class Gen> void made(Kind kind, Gen gen, GLsizei n, GLuint* ids) {
    // GL fills the array first; before this call its contents may be uninitialized and must not be
    // counted.
    gen(n, ids);
    live()[kind] += named(n, ids);
}
template <class Delete> void freed(Kind kind, Delete del, GLsizei n, const GLuint* ids) {
    // Names are subtracted without asking GL whether they are alive, so each one should be deleted
    // through here just once.
    live()[kind] -= named(n, ids);
    del(n, ids);
}

}  // namespace

void genBuffers(GLsizei n, GLuint* ids) { made(kBuffers, glGenBuffers, n, ids); }
void deleteBuffers(GLsizei n, const GLuint* ids) { freed(kBuffers, glDeleteBuffers, n, ids); }
void genTextures(GLsizei n, GLuint* ids) { made(kTextures, glGenTextures, n, ids); }
void deleteTextures(GLsizei n, const GLuint* ids) { freed(kTextures, glDeleteTextures, n, ids); }
void genFramebuffers(GLsizei n, GLuint* ids) { made(kFramebuffers, glGenFramebuffers, n, ids); }
void deleteFramebuffers(GLsizei n, const GLuint* ids) { freed(kFramebuffers, glDeleteFramebuffers, n, ids); }
void genRenderbuffers(GLsizei n, GLuint* ids) { made(kRenderbuffers, glGenRenderbuffers, n, ids); }
void deleteRenderbuffers(GLsizei n, const GLuint* ids) { freed(kRenderbuffers, glDeleteRenderbuffers, n, ids); }
void genVertexArrays(GLsizei n, GLuint* ids) { made(kVertexArrays, glGenVertexArrays, n, ids); }
void deleteVertexArrays(GLsizei n, const GLuint* ids) { freed(kVertexArrays, glDeleteVertexArrays, n, ids); }

GLuint createProgram() {
    GLuint id = glCreateProgram();
    // A failed creation returns 0 and leaves the count as it was.
    live()[kPrograms] += named(1, &id);
    return id;
}
void deleteProgram(GLuint id) {
    live()[kPrograms] -= named(1, &id);
    glDeleteProgram(id);
}
GLuint createShader(GLenum stage) {
    GLuint id = glCreateShader(stage);
    live()[kShaders] += named(1, &id);
    return id;
}
void deleteShader(GLuint id) {
    live()[kShaders] -= named(1, &id);
    glDeleteShader(id);
}

void addCounts(core::LiveCounts& counts) {
    // Assigns rather than accumulates, so a repeated call refreshes the entries.
    for (int kind = 0; kind < kKinds; ++kind) counts[kNames[size_t(kind)]] = live()[size_t(kind)];
}

void forgetAll() { live() = {}; }

}  // namespace platform::render::detail::counted
