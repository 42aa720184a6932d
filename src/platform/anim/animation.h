#pragma once
// The clip player of an object: plays one of its clips at a time on the nodes below it.
//
// Each frame, after the routines, the animation module advances the playing clip by the frame's
// scaled time times the clip's speed (so a time scale of 0 freezes it) and sets the local
// position and rotation of every node the clip has keys for. A looping clip wraps; one that does
// not loop holds its last pose and stops. Nodes are found by path below this object when a clip
// first plays; a track whose node is missing is skipped (logged once, unless it is optional).
//
// A clip started over the pose of another blends in from that pose over `crossFade` seconds
// (never longer than the clip itself), so a person does not snap between poses. Its time, its
// end and what isPlaying reports run as without the blend. One more clip may play over the
// pose at once (playOver): a short movement such as a flinch, added on top of whatever plays.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/math.h"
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
    float crossFade = 0.2f;              // seconds a clip takes to blend in over another; 0 snaps

    Animation() = default;
    ~Animation() override;

    // Plays `name` from its start; any other clip stops. The first clip a player plays sets its
    // pose at time 0 at once; a later one blends in over `crossFade`. Returns false, logging
    // why, when `name` is not among `clips` or cannot be read.
    bool play(std::string_view name);
    // Plays `name` once over the pose, for the clip's length: its rotation keys turn each node
    // further from the pose below it and its position keys move it by that much, with a weight
    // that rises from 0 to `weight` at mid-clip and falls back to 0. Restarts one that plays.
    // The clip playing below goes on untouched. Returns false as play() does.
    bool playOver(std::string_view name, float weight = 1);
    bool isPlayingOver() const { return over_ != nullptr; }
    // Stops playing, the clip played over too; nodes keep the pose they have.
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

    // Where a blend starts: a node's local pose when the clip began.
    struct Start {
        Vec3 position;
        Quat rotation;
    };
    // A node moved by the clip played over: the pose below the movement, and what it was set to.
    struct Layered {
        Vec3 underPosition, setPosition;
        Quat underRotation, setRotation;
    };

    const Clip* clipNamed(std::string_view name);
    const std::vector<Binding>& bindingsFor(const Clip& clip);
    void applyPose();
    float blendWeight() const;
    void startBlend(const Clip& clip);
    // Takes the movement played over back off the nodes it still holds, and puts it on again.
    void liftOver();
    void applyOver();

    AnimModule* module_ = nullptr;  // set while enabled
    const Clip* playing_ = nullptr;
    float time_ = 0;
    bool posed_ = false;     // some clip has set the pose: the next one blends in
    float blendLength_ = 0;  // seconds; 0 when not blending
    float blendElapsed_ = 0;
    std::vector<Start> blendFrom_;  // per binding of the playing clip
    const Clip* over_ = nullptr;
    float overTime_ = 0;
    float overWeight_ = 1;
    std::vector<Layered> layered_;  // per binding of the clip played over
    std::unordered_map<std::string, float> speeds_;
    std::unordered_map<std::string, std::vector<Binding>> bindings_;  // per clip name
};

}  // namespace platform::anim
