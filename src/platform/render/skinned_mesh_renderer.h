#pragma once
// Draws a skinned model (skinned_model.h) over the object's limbs: each joint of the model
// follows the descendant its name is the path of, so the clips and the ragdoll that move the
// limbs move the skin with them. Casts and receives the sun's shadows; its coarser levels are
// drawn where its triangles would be smaller than the eye can tell apart.
//
// `models` lists files under the content folder; each object shows one of them, picked by its
// place in the scene (its path and the index of each of its objects among their siblings), so
// the same fighter wears the same outfit every run and the game's random stream is untouched.

#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace platform::render {

struct SkinnedModel;

class SkinnedMeshRenderer : public scene::Component {
  public:
    std::vector<std::string> models;  // "models/fighter_standing_a.glb", ...

    // Which of `models` this object shows (0 without any).
    size_t pickedModel() const;
    // The picked model, bound to the limbs; nullptr, after one warning, when the file or a limb
    // is missing.
    const SkinnedModel* model() const;
    // One matrix a joint, from the rest pose to the world; false without a model.
    bool pose(std::vector<Mat4>& skin) const;

    static void describe(scene::TypeBuilder<SkinnedMeshRenderer>& t);
    std::string validate() const override;

  private:
    // "" or the first reason `path` cannot be shown on this object.
    std::string bindingProblem(const std::string& path, std::vector<scene::ObjectRef>* limbs) const;

    mutable bool bound_ = false;
    mutable const SkinnedModel* model_ = nullptr;
    mutable std::vector<scene::ObjectRef> limbs_;
};

}  // namespace platform::render
