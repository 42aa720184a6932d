#pragma once
// The clip player of an object: plays one of its clips at a time on the nodes below it.
//
// Each frame, after the routines, the animation module advances the playing clip by the frame's
// scaled time times the clip's speed (so a time scale of 0 freezes it) and sets the local
// position and rotation of every node the clip has keys for. A looping clip wraps; one that does
// not loop holds its last pose and stops. Nodes are found by path below this object when a clip
// first plays; a track whose node is missing is skipped (logged once).

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/asset.h"
#include "platform/scene/reflect.h"
#include "platform/scene/refs.h"

namespace platform::anim {

class AnimModule;
class Clip;
struct ClipTrack;

class Animation : public scene::Component {
public:
    // Scene fields.
    std::vector<scene::AnimClip> clips;  // the clips this object may play, by name
    std::string playOnStart;             // clip started by the start hook; "" for none

    Animation() = default;
    ~Animation() override;

    // Plays `name` from its start (the pose at time 0 is set at once); any other clip stops.
    // Returns false, logging why, when `name` is not among `clips` or cannot be read.
    bool play(std::string_view name);
    // Stops playing; nodes keep the pose they have.
    void stop();
    // Playback speed of a clip (1 is as authored, 2 twice as fast; negative is taken as 0).
    // Kept across plays; may be set before the clip first plays.
    void setSpeed(std::string_view name, float speed);
    float speed(std::string_view name) const;
    bool isPlaying(std::string_view name) const;
    bool isPlaying() const { return playing_ != nullptr; }
    // Seconds into the playing clip (0 when none plays).
    float time() const { return time_; }

    // Called by the animation module once a frame with the frame's scaled seconds.
    void advance(float seconds);

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void removed() override;
    std::string validate() const override;

    static void describe(scene::TypeBuilder<Animation>& t);

private:
    friend class AnimModule;
    struct Binding {
        scene::ObjectRef node;
        const ClipTrack* track = nullptr;
    };

    const std::vector<Binding>& bindingsFor(const Clip& clip);
    void applyPose();

    AnimModule* module_ = nullptr;  // set while enabled
    const Clip* playing_ = nullptr;
    float time_ = 0;
    std::unordered_map<std::string, float> speeds_;
    std::unordered_map<std::string, std::vector<Binding>> bindings_;  // per clip name
};

}  // namespace platform::anim
