/*
 * Blends joint matrices by weight to pose single vertices, and bounds a whole posed model from its
 * joints' boxes without visiting vertices.
 */
#include "platform/render/skinning.h"

namespace platform::render {

Mat4 blendedMatrix(const SkinnedVertex& v, const std::vector<Mat4>& skin) {
    Mat4 sum;
    sum.m.fill(0);
    for (int k = 0; k < 4; ++k) {
        // Skipped before the lookup, so an unused slot's joint index need not be valid in skin.
        if (v.weights[k] <= 0) continue;
        const Mat4& j = skin[v.joints[k]];
        for (size_t i = 0; i < 16; ++i) sum.m[i] += j.m[i] * v.weights[k];
    }
    return sum;
}

Vec3 skinnedPosition(const SkinnedVertex& v, const std::vector<Mat4>& skin) {
    return blendedMatrix(v, skin).transformPoint(v.position);
}

Aabb posedBounds(const SkinnedModel& model, const std::vector<Mat4>& skin) {
    Aabb box = Aabb::empty();
    for (size_t j = 0; j < model.jointBounds.size() && j < skin.size(); ++j) {
        const Aabb& rest = model.jointBounds[j];
        // An inverted box marks a joint that moves no vertices.
        if (rest.min.x > rest.max.x) continue;
        box.include(rest.transformed(skin[j]));
    }
    return box;
}

}  // namespace platform::render
