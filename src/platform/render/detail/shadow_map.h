#pragma once
// The sun's depth maps: one depth texture holding the cascades side by side, sampled with
// hardware comparison and bilinear filtering (a 2 × 2 filter per lookup). Private to the
// renderer; needs a current GL context.

#include <epoxy/gl.h>

#include <string>

namespace platform::render::detail {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)creates the texture for `cascades` maps of `size` texels a side; 0 frees it.
    // "" or what the driver refused.
    std::string allocate(int size, int cascades);
    // Binds the map as the draw target and clears it.
    void beginPass() const;
    // Limits drawing to one cascade's square.
    void selectCascade(int cascade) const;
    GLuint texture() const { return texture_; }
    int size() const { return size_; }
    int cascades() const { return cascades_; }
    bool ready() const { return framebuffer_ != 0; }

private:
    void release();
    GLuint framebuffer_ = 0, texture_ = 0;
    int size_ = 0, cascades_ = 0;
};

}  // namespace platform::render::detail
