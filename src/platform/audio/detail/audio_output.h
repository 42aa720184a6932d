#pragma once
// Where the audio module's voices sound: the OpenAL device or the recorder. The module owns
// the pool of voices (slots 0 .. voiceCount()-1) and tells the output what each slot does.

#include <string>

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
};

}  // namespace platform::audio::detail
