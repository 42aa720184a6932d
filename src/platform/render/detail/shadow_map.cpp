/*
 * Keeps a depth-only framebuffer whose texture is a horizontal strip of square cascades.
 * allocate() builds or frees it, beginPass() binds and clears the whole strip, and selectCascade()
 * then narrows the viewport to one square before that cascade is drawn. The size and cascade count
 * set by allocate() drive both viewports.
 */
#include "platform/render/detail/shadow_map.h"

#include "platform/render/detail/gl_objects.h"
#include "platform/render/detail/gl_program.h"

namespace platform::render::detail {

ShadowMap::~ShadowMap() {
    if (contextCurrent()) release();
}

void ShadowMap::release() {
    if (framebuffer_) detail::counted::deleteFramebuffers(1, &framebuffer_);
    if (texture_) detail::counted::deleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = cascades_ = 0;
}

std::string ShadowMap::allocate(int size, int cascades) {
    // A failed build resets size_ to 0, so asking again for the same size retries it.
    if (size == size_ && cascades == cascades_ && (framebuffer_ || size == 0)) return {};
    release();
    if (size <= 0 || cascades <= 0) return {};
    detail::counted::genTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Three cascades of 1024 texels give a 3072 x 1024 texture.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size * cascades, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup passes where the reference depth is no greater than the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    detail::counted::genFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // There is no colour attachment, so colour drawing and reading are both turned off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    size_ = size;
    cascades_ = cascades;
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return "the shadow map of " + std::to_string(size * cascades) + " x " + std::to_string(size) +
               " texels is not usable (status " + std::to_string(status) + ")";
    }
    return {};
}

void ShadowMap::beginPass() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // glClear obeys the scissor box and the depth mask, so either could leave old depths behind.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, size_ * cascades_, size_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Cascade 2 at size 1024 starts at x = 2048. Call it after beginPass(), which resets the viewport
// to the whole strip.
void ShadowMap::selectCascade(int cascade) const { glViewport(cascade * size_, 0, size_, size_); }

}  // namespace platform::render::detail
