#pragma once
// GL object creation and deletion, counted by kind as it happens, so a run can tell what the
// current context holds alive (RenderModule::countLive reports it). Every glGen*, glCreate*
// and glDelete* of the renderer, the UI and the GUI goes through here; deletions count only
// the non-zero names, as GL ignores 0.

#include <epoxy/gl.h>

#include "platform/core/live_counts.h"

namespace platform::render::detail::counted {

void genBuffers(GLsizei n, GLuint* ids);
void deleteBuffers(GLsizei n, const GLuint* ids);
void genTextures(GLsizei n, GLuint* ids);
void deleteTextures(GLsizei n, const GLuint* ids);
void genFramebuffers(GLsizei n, GLuint* ids);
void deleteFramebuffers(GLsizei n, const GLuint* ids);
void genRenderbuffers(GLsizei n, GLuint* ids);
void deleteRenderbuffers(GLsizei n, const GLuint* ids);
void genVertexArrays(GLsizei n, GLuint* ids);
void deleteVertexArrays(GLsizei n, const GLuint* ids);
GLuint createProgram();
void deleteProgram(GLuint id);
GLuint createShader(GLenum stage);
void deleteShader(GLuint id);

// Adds "gl.buffers", "gl.textures", "gl.framebuffers", "gl.renderbuffers", "gl.vertexArrays",
// "gl.programs" and "gl.shaders".
void addCounts(core::LiveCounts& counts);
// The context was destroyed and took every object with it.
void forgetAll();

}  // namespace platform::render::detail::counted
