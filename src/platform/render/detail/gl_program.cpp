/*
 * Builds shader programs from sources that carry no version line. GlProgram::build() compiles both
 * stages through compile(), which puts the prefix for the current context in front, then links
 * them and takes ownership of the result. Errors travel back as text, with an empty string for
 * success, and every failure path deletes the GL objects made up to that point. Building needs a
 * current context; destruction checks for one.
 */
#include "platform/render/detail/gl_program.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/render/detail/gl_objects.h"

namespace platform::render::detail {

bool contextIsEs() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // ES contexts must begin their version string with "OpenGL ES", which desktop ones do not; a
    // null string counts as desktop.
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

std::string shaderPrefix(bool es) {
    // GLSL wants #version ahead of everything else, so the sources must not bring their own.
    if (!es) return "#version 330 core\n";
    std::string prefix = "#version 300 es\n";
    prefix += "precision highp float;\n";  // ES 3.0 guarantees highp in both stages
    prefix += "precision mediump sampler2D;\n";
    return prefix;
}

namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log; the
    // one-byte minimum then yields an empty string.
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum stage, std::string_view source, std::string& error) {
    std::string text = shaderPrefix(contextIsEs());
    text += source;
    GLuint shader = detail::counted::createShader(stage);
    const char* ptr = text.c_str();
    glShaderSource(shader, 1, &ptr, nullptr);
    glCompileShader(shader);
    // Stays 0 if the query itself fails, so a shader that could not be created also takes the
    // error path.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
                infoLog(shader, false);
        detail::counted::deleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool contextCurrent() { return SDL_GL_GetCurrentContext() != nullptr; }

GlProgram::~GlProgram() {
    if (id_ && contextCurrent()) detail::counted::deleteProgram(id_);
}

std::string GlProgram::build(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    std::string error;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return std::string(name) + " " + error;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        detail::counted::deleteShader(vs);
        return std::string(name) + " " + error;
    }
    GLuint program = detail::counted::createProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // After linking, the program no longer needs the stages. They are still attached, so GL only
    // marks them and frees them together with the program.
    detail::counted::deleteShader(vs);
    detail::counted::deleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The log must be read before its program is deleted.
        std::string log = infoLog(program, true);
        detail::counted::deleteProgram(program);
        return std::string(name) + " link: " + log;
    }
    // An earlier program is replaced only once the new one has linked, so a failed rebuild leaves
    // it usable. Uniform locations taken from the old program do not carry over.
    if (id_) detail::counted::deleteProgram(id_);
    id_ = program;
    return {};
}

}  // namespace platform::render::detail
