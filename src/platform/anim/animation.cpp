/*
 * Plays one base clip on the nodes below the object, with an optional second clip layered over it.
 * Each frame advance takes the layered movement off, poses the base clip, blended from the earlier
 * pose if a blend is running, and puts the layer back on. That order matters: blends and layers
 * both read the nodes' current local pose, so a layer left in place would be taken for part of the
 * pose below it. Both kinds of clip find their nodes through one cache of bindings, and the
 * per-binding arrays rely on its order.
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

Animation::~Animation() {
    if (module_) module_->detach(*this);
}

void Animation::onEnable() {
    if (AnimModule* m = AnimModule::current()) m->attach(*this);
}

void Animation::onDisable() {
    if (module_) module_->detach(*this);
}

// Disabling, removal and destruction may each come here; detach clears module_, so the later ones
// do nothing.
void Animation::removed() {
    if (module_) module_->detach(*this);
}

void Animation::start() {
    if (!playOnStart.empty()) play(playOnStart);
}

const Clip* Animation::clipNamed(std::string_view name) {
    auto listed = std::find_if(clips.begin(), clips.end(),
                               [&](const scene::AnimClip& c) { return c.name == name; });
    if (listed == clips.end()) {
        log::error(object().path() + ": Animation: no clip " + std::string(name) +
                   " among its clips");
        return nullptr;
    }
    // module_ is null while disabled, so the current engine's module serves a play call made then.
    AnimModule* m = module_ ? module_ : AnimModule::current();
    return m ? m->clips().get(name) : nullptr;  // the library says why it has none
}

bool Animation::play(std::string_view name) {
    const Clip* clip = clipNamed(name);
    if (!clip) return false;
    // Lifted first so that startBlend records the bare pose. An unknown clip has already returned
    // above, leaving the current one playing.
    liftOver();
    startBlend(*clip);
    playing_ = clip;
    time_ = 0;
    applyPose();
    applyOver();
    return true;
}

// The blend starts from the pose on the nodes now. A clip shorter than the blend ends inside
// it, so the blend is cut to the clip and the clip still ends on its own last pose.
void Animation::startBlend(const Clip& clip) {
    blendLength_ = 0;
    blendElapsed_ = 0;
    blendFrom_.clear();
    // Until a clip has posed the nodes there is nothing to blend from, so the first one snaps.
    if (!posed_ || !(crossFade > 0)) return;
    // Real seconds the clip lasts: 0.3 s at speed 3 gives 0.1, which cuts a 0.2 s blend to 0.1.
    // The floor avoids dividing by zero at speed 0.
    float span = clip.length / std::max(speed(clip.name), 1e-6f);
    blendLength_ = clip.loop ? crossFade : std::min(crossFade, span);
    for (const Binding& b : bindingsFor(clip)) {
        const scene::Object* node = b.node.get();
        // A node that is gone still gets an entry, keeping the indices in step with the bindings.
        blendFrom_.push_back(node ? Start{node->localPosition(), node->localRotation()} : Start{});
    }
}

bool Animation::playOver(std::string_view name, float weight) {
    const Clip* clip = clipNamed(name);
    if (!clip) return false;
    // Needs the old over_ and layered_, so it runs before either is replaced.
    liftOver();
    over_ = clip;
    overTime_ = 0;
    overWeight_ = std::isfinite(weight) ? weight : 0.0f;
    layered_.assign(bindingsFor(*clip).size(), Layered{});
    applyOver();
    return true;
}

// Speeds, bindings and posed_ survive, so the next clip blends in from the pose held here.
void Animation::stop() {
    playing_ = nullptr;
    time_ = 0;
    blendLength_ = 0;
    over_ = nullptr;
    layered_.clear();
}

void Animation::setSpeed(std::string_view name, float speed) {
    // The comparison is false for NaN too, which therefore becomes 0.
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
    if (!(seconds > 0) || (!playing_ && !over_)) return;
    liftOver();
    bool finished = false;
    if (playing_) {
        const Clip& clip = *playing_;
        time_ += seconds * speed(clip.name);
        // Not scaled by the clip's speed: the blend runs in frame seconds.
        blendElapsed_ += seconds;
        if (clip.loop) {
            // Keeps the excess over a loop: 2.3 s into a 1 s clip becomes 0.3.
            time_ = std::fmod(time_, clip.length);
        } else if (time_ >= clip.length) {
            time_ = clip.length;
            finished = true;
            // Ends the blend so that applyPose sets the last pose at full weight.
            blendLength_ = 0;
        }
        applyPose();
    }
    if (over_) {
        overTime_ += seconds * speed(over_->name);
        if (overTime_ >= over_->length) {
            // The movement was lifted above, so dropping the clip leaves the nodes on the pose
            // below.
            over_ = nullptr;
            layered_.clear();
        }
    }
    applyOver();
    // Cleared last, because applyPose needs the clip to set its final pose.
    if (finished) playing_ = nullptr;
}

// Looks the nodes up once per clip name and keeps the result, so a node added below later is not
// picked up. The bindings point at the clip's own tracks, so the clip must stay loaded.
const std::vector<Animation::Binding>& Animation::bindingsFor(const Clip& clip) {
    auto found = bindings_.find(clip.name);
    if (found != bindings_.end()) return found->second;
    std::vector<Binding>& out = bindings_[clip.name];
    for (const ClipTrack& track : clip.tracks) {
        scene::Object* node = object().findBelow(track.node);
        if (!node && track.optional) continue;
        if (!node) {
            log::warning(object().path() + ": Animation: clip " + clip.name + " names node \"" +
                         track.node + "\", which is not below this object; its track is skipped");
            continue;
        }
        out.push_back({scene::ObjectRef(node), &track});
    }
    return out;
}

float Animation::blendWeight() const {
    if (!(blendLength_ > 0) || blendElapsed_ >= blendLength_) return 1;
    float t = blendElapsed_ / blendLength_;
    // Eases in and out: 0.05 s into a 0.2 s blend, t is 0.25 and the weight about 0.16.
    return t * t * (3 - 2 * t);
}

void Animation::applyPose() {
    if (!playing_) return;
    posed_ = true;
    const float w = blendWeight();
    const auto& bindings = bindingsFor(*playing_);
    for (size_t i = 0; i < bindings.size(); ++i) {
        scene::Object* node = bindings[i].node.get();
        if (!node) continue;
        const ClipTrack& t = *bindings[i].track;
        // At full weight the keys are set directly, without reading the start pose.
        if (w >= 1 || i >= blendFrom_.size()) {
            if (!t.position.empty()) node->setLocalPosition(Clip::sample(t.position, time_, {}));
            if (!t.rotation.empty()) node->setLocalEulerAngles(Clip::sample(t.rotation, time_, {}));
            continue;
        }
        const Start& from = blendFrom_[i];
        if (!t.position.empty())
            node->setLocalPosition(lerp(from.position, Clip::sample(t.position, time_, {}), w));
        if (!t.rotation.empty())
            node->setLocalRotation(
                slerp(from.rotation, Quat::euler(Clip::sample(t.rotation, time_, {})), w));
    }
    if (w >= 1) blendLength_ = 0;
}

// Restores a node only if it still holds exactly what applyOver set; position and rotation are
// judged separately, so a change made elsewhere to one of them is kept.
void Animation::liftOver() {
    if (!over_) return;
    const auto& bindings = bindingsFor(*over_);
    for (size_t i = 0; i < bindings.size() && i < layered_.size(); ++i) {
        scene::Object* node = bindings[i].node.get();
        if (!node) continue;
        const Layered& l = layered_[i];
        // Only where nothing else has set the node since.
        if (node->localPosition() == l.setPosition) node->setLocalPosition(l.underPosition);
        if (node->localRotation() == l.setRotation) node->setLocalRotation(l.underRotation);
    }
}

void Animation::applyOver() {
    if (!over_) return;
    // Half a sine wave over the clip: with overWeight_ 0.5, a quarter of the way in gives about
    // 0.35, and both ends give 0.
    const float w = overWeight_ * std::sin(kPi * std::clamp(overTime_ / over_->length, 0.0f, 1.0f));
    const auto& bindings = bindingsFor(*over_);
    for (size_t i = 0; i < bindings.size() && i < layered_.size(); ++i) {
        scene::Object* node = bindings[i].node.get();
        if (!node) continue;
        const ClipTrack& t = *bindings[i].track;
        Layered& l = layered_[i];
        l.underPosition = node->localPosition();
        l.underRotation = node->localRotation();
        if (!t.position.empty())
            node->setLocalPosition(l.underPosition + Clip::sample(t.position, overTime_, {}) * w);
        // Multiplied on the right, the turn is about the node's own axes as the pose below leaves
        // them.
        if (!t.rotation.empty())
            node->setLocalRotation(l.underRotation *
                                   Quat::euler(Clip::sample(t.rotation, overTime_, {}) * w));
        // Read back from the node rather than computed, so liftOver's exact comparison sees the
        // values as the node reports them.
        l.setPosition = node->localPosition();
        l.setRotation = node->localRotation();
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
        .field("crossFade", &Animation::crossFade, {0, 1})
        .operation("stop", &Animation::stop);
}

}  // namespace platform::anim
