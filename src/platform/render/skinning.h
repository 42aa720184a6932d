#pragma once
// The skinning maths on the CPU, the same the shaders do: a vertex goes to the world by the
// weighted sum of its joints' matrices, each the limb's world matrix times the joint's inverse
// bind matrix. Used for posed bounds, and as the reference the shaders are held to.

#include <vector>

#include "platform/render/aabb.h"
#include "platform/render/skinned_model.h"

namespace platform::render {

// The blended matrix of `v` from `skin` (one matrix a joint, from rest pose to world).
Mat4 blendedMatrix(const SkinnedVertex& v, const std::vector<Mat4>& skin);
Vec3 skinnedPosition(const SkinnedVertex& v, const std::vector<Mat4>& skin);
// The box around every vertex of `model` posed by `skin`: each joint's rest-pose box moved by
// its own matrix, so it holds every blend of them.
Aabb posedBounds(const SkinnedModel& model, const std::vector<Mat4>& skin);

}  // namespace platform::render
