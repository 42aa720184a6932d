#pragma once
// A linked GL shader program. Private to the renderer (it includes GL).
//
// Sources are written in the subset shared by desktop GL 3.3 core and OpenGL ES 3.0; the
// version line is added at compile time so one text serves both.

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace platform::render::detail {

// "#version 330 core\n" on desktop GL, "#version 300 es\n" plus default precisions on ES.
std::string shaderPrefix(bool es);
// True when the current context is OpenGL ES.
bool contextIsEs();
// True while a GL context is current; GL objects are only deleted then (a closed window took
// them with it).
bool contextCurrent();

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; on failure returns the compiler's log (prefixed with `name`) and
    // keeps no program. Attribute locations come from layout qualifiers in the sources.
    std::string build(std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    void use() const { glUseProgram(id_); }

private:
    GLuint id_ = 0;
};

}  // namespace platform::render::detail
