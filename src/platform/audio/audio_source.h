#pragma once
// A sound emitter on a scene object: its sounds follow the object and stop when the object is
// disabled or removed.
//
// Scene data: {"type": "AudioSource", "clip": "rifle_shot", "volume": 0.8, "spatialBlend": 1}.

#include <string>
#include <vector>

#include "platform/audio/audio_module.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace platform::audio {

class AudioSource : public scene::Component {
public:
    scene::SoundClip clip;    // what play() plays
    float volume = 1;         // linear, >= 0; read when a sound starts
    float spatialBlend = 1;   // 0: heard flat (2D), 1: placed at the object (3D)
    bool loop = false;        // play() repeats the clip until stop()
    bool playOnAwake = false; // play() whenever the component is enabled

    // Plays `clip` from its start, cutting off what the last play() started. Nothing happens
    // for an empty or unknown clip (the unknown one is logged once) or without an audio module.
    void play();
    // Plays `sound` once on top of whatever plays, at volume * volumeScale.
    void playOneShot(const scene::SoundClip& sound, float volumeScale = 1);
    // Stops every sound of this source.
    void stop();
    // True while any sound of this source (play() or one-shot) is playing.
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;
    void removed() override;
    std::string validate() const override;
    static void describe(scene::TypeBuilder<AudioSource>& t);

private:
    VoiceHandle startVoice(const scene::SoundClip& sound, float volumeScale, bool looping);

    VoiceHandle main_;
    std::vector<VoiceHandle> oneShots_;
};

}  // namespace platform::audio
