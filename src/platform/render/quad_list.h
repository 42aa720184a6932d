#pragma once
// Screen-space textured quads in draw order, grouped into batches that share a texture: what
// the UI and the immediate GUI hand to the quad painter (draw2d.h). Built on the CPU, so layout and
// batching cost can be measured and tested without GL.

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace platform::render {

struct QuadVertex {
    float x, y;  // screen pixels, origin top left
    float u, v;
    uint32_t color;  // packColor
};

struct QuadBatch {
    const void* texture;  // identifies the picture; the renderer maps it to a GL texture
    uint32_t firstIndex, indexCount;
};

class QuadList {
public:
    void clear();
    // Appends a quad over [x0, x1] × [y0, y1] with texture corners uv0 (top left) and uv1.
    void add(float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, uint32_t color,
             const void* texture);

    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<QuadBatch>& batches() const { return batches_; }
    size_t quadCount() const { return vertices_.size() / 4; }

private:
    std::vector<QuadVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<QuadBatch> batches_;
};

}  // namespace platform::render
