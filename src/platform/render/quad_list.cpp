/*
 * Turns a rectangle into four vertices and six indices, lengthening the last batch while the
 * texture stays the same, so the batches cover the index list without gaps.
 */
#include "platform/render/quad_list.h"

namespace platform::render {

void QuadList::clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void QuadList::add(float x0, float y0, float x1, float y1, Vec2 uv0, Vec2 uv1, uint32_t color,
                   const void* texture) {
    auto base = uint32_t(vertices_.size());
    vertices_.push_back({x0, y0, uv0.x, uv0.y, color});
    vertices_.push_back({x1, y0, uv1.x, uv0.y, color});
    vertices_.push_back({x1, y1, uv1.x, uv1.y, color});
    vertices_.push_back({x0, y1, uv0.x, uv1.y, color});
    // Only the last batch is compared: textures A, B, A give three batches, which keeps the
    // painting order.
    if (batches_.empty() || batches_.back().texture != texture)
        batches_.push_back({texture, uint32_t(indices_.size()), 0});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

}  // namespace platform::render
