/*
 * Picks one of the listed models by hashing the object's place in the scene, ties each of its
 * joints to a descendant object, and turns those objects' transforms into skinning matrices. The
 * binding is made on the first call to model() and then kept, failure included; pose() goes
 * through it every time. Validation runs the same joint check over all the listed models, without
 * binding anything.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include "platform/core/services.h"
#include "platform/render/model_library.h"
#include "platform/render/skinned_model.h"
#include "platform/scene/object.h"

namespace platform::render {
namespace {

// The descendant of `from` at the '/'-separated `path`; "." is `from` itself.
scene::Object* descendant(scene::Object& from, const std::string& path) {
    if (path == ".") return &from;
    return path.empty() ? nullptr : from.findBelow(path);
}

// Bytes are read unsigned: a signed char above 127 would sign-extend and disturb the high bits of
// the hash.
uint64_t mix(uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// FNV-1a over the names and sibling places from the root down: stable across runs, and two
// fighters of one group differ by their places even where their names are the same.
uint64_t placeHash(const scene::Object& o) {
    uint64_t hash = 14695981039346656037ull;
    if (const scene::Object* parent = o.parent()) {
        hash = placeHash(*parent);
        for (size_t i = 0; i < parent->childCount(); ++i)
            if (parent->child(i) == &o) hash = mix(hash, std::to_string(i));
    }
    // The slash keeps place and name apart, so child 1 named "2" ("1/2") does not hash like child
    // 12 with an empty name ("12/").
    return mix(mix(hash, "/"), o.name());
}

ModelLibrary& library() {
    return ModelLibrary::of(core::contentDir());
}

}  // namespace

size_t SkinnedMeshRenderer::pickedModel() const {
    if (models.size() < 2) return 0;
    return size_t(placeHash(object()) % models.size());
}

std::string SkinnedMeshRenderer::bindingProblem(const std::string& path,
                                                std::vector<scene::ObjectRef>* limbs) const {
    std::string error;
    const SkinnedModel* m = library().get(path, error);
    if (!m) return error;
    for (const std::string& joint : m->joints) {
        scene::Object* limb = descendant(object(), joint);
        if (!limb)
            return path + ": joint \"" + joint + "\" names no object below " + object().path();
        // Pushed in the order of the model's joints; pose() relies on it to pair limbs_[j] with
        // inverseBinds[j].
        if (limbs) limbs->push_back(limb);
    }
    return {};
}

const SkinnedModel* SkinnedMeshRenderer::model() const {
    if (bound_) return model_;
    // Set before anything can fail, so a failed binding is not retried every frame. Changes to
    // models after this point have no effect.
    bound_ = true;
    if (models.empty()) return nullptr;
    const std::string& path = models[pickedModel()];
    limbs_.clear();
    if (std::string problem = bindingProblem(path, &limbs_); !problem.empty()) {
        warnOnce("models", problem);
        return nullptr;
    }
    std::string unused;
    model_ = library().get(path, unused);
    return model_;
}

bool SkinnedMeshRenderer::pose(std::vector<Mat4>& skin) const {
    const SkinnedModel* m = model();
    skin.clear();
    if (!m) return false;
    for (size_t j = 0; j < limbs_.size(); ++j) {
        scene::Object* limb = limbs_[j].get();
        // A limb removed from under the renderer leaves its skin where the carrier is.
        Mat4 world = limb ? limb->localToWorld() : object().localToWorld();
        // The inverse bind applies first, taking a rest-pose vertex into the joint's space; the
        // limb's transform then carries it to the world.
        skin.push_back(world * m->inverseBinds[j]);
    }
    return true;
}

void SkinnedMeshRenderer::describe(scene::TypeBuilder<SkinnedMeshRenderer>& t) {
    t.field("models", &SkinnedMeshRenderer::models);
}

std::string SkinnedMeshRenderer::validate() const {
    if (models.empty()) return "models: expected at least one model path";
    for (size_t i = 0; i < models.size(); ++i)
        if (std::string problem = bindingProblem(models[i], nullptr); !problem.empty())
            return "models[" + std::to_string(i) + "]: " + problem;
    return {};
}

}  // namespace platform::render
