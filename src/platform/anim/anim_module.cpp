/*
 * Keeps the list of players to advance each frame and the clip library they share. Players join
 * through attach and leave through detach, and the player's module_ pointer mirrors its place in
 * the list, so the two must change together.
 */
#include "platform/anim/anim_module.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/anim/clip.h"
#include "platform/anim/clip_library.h"
#include "platform/core/data_document.h"
#include "platform/core/services.h"
#include "platform/scene/scene.h"

namespace platform::anim {

AnimModule::AnimModule() = default;

AnimModule::~AnimModule() {
    // Players may outlive the module; a cleared pointer keeps their destructors from calling
    // detach on it.
    for (Animation* a : players_) a->module_ = nullptr;
}

AnimModule* AnimModule::current() { return core::findModule<AnimModule>(); }

void AnimModule::sceneStarted(scene::Scene& scene) {
    std::vector<Animation*> found;
    for (auto& root : scene.roots()) root->getComponentsInChildren(found, false);
    for (Animation* a : found)
        if (!a->module_ && a->isActiveAndEnabled() && a->isCreated()) attach(*a);
}

void AnimModule::afterRoutines(float seconds) {
    // With a time scale of 0 no time passes and poses stay frozen.
    if (seconds <= 0) return;
    // An advance sets transforms only; it cannot enable or disable players.
    for (Animation* a : players_) a->advance(seconds);
}

ClipLibrary& AnimModule::clips() {
    if (!clips_) {
        clips_ = std::make_unique<ClipLibrary>(core::contentDir());
    }
    return *clips_;
}

void AnimModule::attach(Animation& animation) {
    // A repeated attach would list the player twice and advance it twice a frame.
    if (animation.module_ == this) return;
    players_.push_back(&animation);
    animation.module_ = this;
}

void AnimModule::detach(Animation& animation) {
    if (animation.module_ != this) return;
    players_.erase(std::remove(players_.begin(), players_.end(), &animation), players_.end());
    animation.module_ = nullptr;
}

void registerAnimComponents() {
    scene::TypeRegistry::instance().add<Animation>("Animation");
    scene::setAssetCheck(scene::AssetKind::clip, [](const std::string& path, const std::string& file) {
        std::string error;
        // Reads the whole clip just to report its error; the result is not kept.
        if (!Clip::read(path, file, file, error)) throw core::DataError(error);
    });
}

}  // namespace platform::anim
