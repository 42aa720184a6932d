/*
 * Plays one keyframed clip at a time on an object and the nodes below it. play() fetches the clip
 * from the module's library and poses the nodes at once; from then on advance() moves the time and
 * applyPose() samples the tracks at it. Node lookups are cached per clip name, and the cached
 * entries point into the library's clips, so those clips have to outlive them.
 */
#include "platform/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_module.h"
#include "platform/anim/clip.h"
#include "platform/anim/clip_library.h"
#include "platform/scene/object.h"
#include "platform/core/log.h"

namespace platform::anim {

namespace {

// Follows the path one name at a time: "Body/LeftArm" looks up Body under root, then LeftArm under
// Body. An empty path gives root itself, and a name that is not found ends the walk with null.
scene::Object* findBelow(scene::Object& root, std::string_view path) {
    scene::Object* cur = &root;
    while (cur && !path.empty()) {
        size_t slash = path.find('/');
        cur = cur->findChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
}

}  // namespace

Animation::~Animation() {
    if (module_) module_->detach(*this);
}

void Animation::onEnable() {
    if (AnimModule* m = AnimModule::current()) m->attach(*this);
}

void Animation::onDisable() {
    if (module_) module_->detach(*this);
}

void Animation::removed() {
    if (module_) module_->detach(*this);
}

void Animation::start() {
    if (!playOnStart.empty()) play(playOnStart);
}

bool Animation::play(std::string_view name) {
    auto listed = std::find_if(clips.begin(), clips.end(),
                               [&](const scene::AnimClip& c) { return c.name == name; });
    if (listed == clips.end()) {
        log::error(object().path() + ": Animation: no clip " + std::string(name) +
                   " among its clips");
        return false;
    }
    // module_ is null while this is disabled; the current engine's module serves then.
    AnimModule* m = module_ ? module_ : AnimModule::current();
    const Clip* clip = m ? m->clips().get(name) : nullptr;
    if (!clip) return false;  // the library said why
    playing_ = clip;
    time_ = 0;
    applyPose();
    return true;
}

void Animation::stop() {
    playing_ = nullptr;
    time_ = 0;
}

void Animation::setSpeed(std::string_view name, float speed) {
    // NaN fails this comparison too and is stored as 0, so time_ can neither run backwards nor
    // turn into NaN.
    speeds_[std::string(name)] = speed > 0 ? speed : 0.0f;
}

float Animation::speed(std::string_view name) const {
    auto it = speeds_.find(std::string(name));
    return it == speeds_.end() ? 1.0f : it->second;
}

bool Animation::isPlaying(std::string_view name) const {
    return playing_ && playing_->name == name;
}

void Animation::advance(float seconds) {
    if (!playing_ || seconds <= 0) return;
    const Clip& clip = *playing_;
    time_ += seconds * speed(clip.name);
    bool finished = false;
    if (clip.loop) {
        // Keeps the overshoot: with length 1.2, a time of 1.3 becomes 0.1, so the loop does not
        // drift.
        time_ = std::fmod(time_, clip.length);
    } else if (time_ >= clip.length) {
        time_ = clip.length;
        finished = true;
    }
    // The last pose has to go out before playing_ is cleared, as applyPose() does nothing without
    // a playing clip.
    applyPose();
    if (finished) playing_ = nullptr;
}

// Resolves the nodes once per clip name. Skipped tracks are part of the cached result, so the
// warning comes once and a node added later is not picked up.
const std::vector<Animation::Binding>& Animation::bindingsFor(const Clip& clip) {
    auto found = bindings_.find(clip.name);
    if (found != bindings_.end()) return found->second;
    std::vector<Binding>& out = bindings_[clip.name];
    for (const ClipTrack& track : clip.tracks) {
        scene::Object* node = findBelow(object(), track.node);
        if (!node) {
            log::warning(object().path() + ": Animation: clip " + clip.name + " names node \"" +
                         track.node + "\", which is not below this object; its track is skipped");
            continue;
        }
        out.push_back({scene::ObjectRef(node), &track});
    }
    return out;
}

void Animation::applyPose() {
    if (!playing_) return;
    for (const Binding& b : bindingsFor(*playing_)) {
        scene::Object* node = b.node.get();
        if (!node) continue;
        const ClipTrack& t = *b.track;
        // An empty list is skipped instead of sampled, so a track with rotation keys alone leaves
        // the node's position as it is.
        if (!t.position.empty()) node->setLocalPosition(Clip::sample(t.position, time_, {}));
        if (!t.rotation.empty()) node->setLocalEulerAngles(Clip::sample(t.rotation, time_, {}));
    }
}

std::string Animation::validate() const {
    if (playOnStart.empty()) return {};
    for (const scene::AnimClip& c : clips)
        if (c.name == playOnStart) return {};
    return "playOnStart: expected the name of one of its clips";
}

void Animation::describe(scene::TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("playOnStart", &Animation::playOnStart)
        .operation("stop", &Animation::stop);
}

}  // namespace platform::anim
