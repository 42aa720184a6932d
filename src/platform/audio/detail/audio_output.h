#pragma once
// Where the audio module's voices sound: the OpenAL device or the recorder. The module owns
// the pool of voices (slots 0 .. voiceCount()-1) and tells the output what each slot does.

#include <cstddef>
#include <string>
#include <unordered_set>

#include "platform/math/math.h"

namespace platform::audio {
struct Clip;
}

namespace platform::audio::detail {

struct VoiceStart {
    const Clip* clip = nullptr;
    Vec3 position;  // world, metres
    float volume = 1;
    float spatialBlend = 1;
    bool loop = false;
    std::string source;  // AudioSource object path, "" for one-shots at a point
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual int voiceCount() const = 0;
    virtual void setMasterVolume(float volume) = 0;  // 0..1
    virtual void setListener(Vec3 position, Quat rotation) = 0;
    // Starts `start.clip` on `voice`, replacing what it played.
    virtual void start(int voice, const VoiceStart& start) = 0;
    virtual void move(int voice, Vec3 position) = 0;
    virtual void stop(int voice) = 0;
    virtual bool playing(int voice) const = 0;
    // The app went to the background: every voice holds where it is (and counts as playing),
    // voices started meanwhile wait too; resumeAll plays them all on.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
    // Drops the device copies of clips not in `inUse`; made again on their next play. Returns
    // the bytes freed.
    virtual size_t releaseBuffersExcept(const std::unordered_set<const Clip*>& inUse) = 0;
};

}  // namespace platform::audio::detail
