#pragma once
// Where the 3D view is drawn before it reaches the frame the UI draws on: a colour texture
// that the edge-smoothing pass reads, or a multisampled buffer resolved by a blit. Private to
// the renderer; needs a current GL context.

#include <epoxy/gl.h>

#include <string>

namespace platform::render::detail {

class SceneTarget {
public:
    enum class Kind { texture, multisampled };

    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // (Re)creates the buffers when kind, size or samples changed; "" or what the driver refused.
    std::string prepare(Kind kind, int width, int height, int samples);
    void release();
    void bind() const;
    // Multisampled: resolves the rectangle into `destination`.
    void resolveInto(GLuint destination, int x, int y, int width, int height) const;
    GLuint colorTexture() const { return colorTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint framebuffer_ = 0, colorTexture_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
    Kind kind_ = Kind::texture;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace platform::render::detail
