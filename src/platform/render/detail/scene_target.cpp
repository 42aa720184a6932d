/*
 * Builds an off-screen framebuffer with a colour attachment and a depth-stencil buffer, then
 * passes its picture on. prepare() has to succeed before bind() makes it the draw target. After
 * drawing, a texture target is read through colorTexture(), while a multisampled one is copied out
 * by resolveInto(). The stored kind, size and sample count tell prepare() whether the existing
 * objects still fit.
 */
#include "platform/render/detail/scene_target.h"

#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/gl_program.h"

namespace platform::render::detail {

SceneTarget::~SceneTarget() {
    // Deleting GL names needs the context current; without one they are left alone.
    if (contextCurrent()) release();
}

void SceneTarget::release() {
    if (framebuffer_) detail::counted::deleteFramebuffers(1, &framebuffer_);
    if (colorTexture_) detail::counted::deleteTextures(1, &colorTexture_);
    if (colorBuffer_) detail::counted::deleteRenderbuffers(1, &colorBuffer_);
    if (depthBuffer_) detail::counted::deleteRenderbuffers(1, &depthBuffer_);
    framebuffer_ = colorTexture_ = colorBuffer_ = depthBuffer_ = 0;
    width_ = height_ = samples_ = 0;
}

std::string SceneTarget::prepare(Kind kind, int width, int height, int samples) {
    // A failed attempt leaves framebuffer_ at 0, so the same request is tried again on the next
    // call. A new sample count rebuilds a texture target too, though its storage ignores samples.
    if (framebuffer_ && kind == kind_ && width == width_ && height == height_ && samples == samples_)
        return {};
    release();
    kind_ = kind;
    detail::counted::genFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    if (kind == Kind::texture) {
        detail::counted::genTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    } else {
        detail::counted::genRenderbuffers(1, &colorBuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    }
    detail::counted::genRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // Attachments must agree on their sample count or the framebuffer is incomplete. The colour
    // texture is single-sampled, so its depth buffer asks for 0 samples.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kind == Kind::texture ? 0 : samples,
                                     GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A rebuild ends with framebuffer 0 bound, while the early return leaves the binding alone, so
    // bind() must follow before drawing here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return "the view buffer of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is not usable (status " + std::to_string(status) + ")";
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return {};
}

void SceneTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void SceneTarget::resolveInto(GLuint destination, int x, int y, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Source and destination rectangles match because a multisampled blit cannot scale. Depth and
    // stencil are not copied.
    glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
}

}  // namespace platform::render::detail
