/*
 * Plays the sounds of one scene object through the current AudioModule and remembers them only as
 * handles. play() owns a single main handle that it replaces, while playOneShot gathers handles in
 * a list; both start their sound through startVoice, and stop() ends them all. Handles go stale
 * harmlessly, so nothing has to tell this component when a voice ends or is reused.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/object.h"

namespace platform::audio {

VoiceHandle AudioSource::startVoice(const scene::SoundClip& sound, float volumeScale, bool looping) {
    auto* audio = AudioModule::current();
    if (!audio || sound.empty()) return {};
    PlayRequest request;
    request.clip = sound.name;
    // Multiplied once, at the start: 0.8 with a scale of 0.5 plays at 0.4, and later changes to
    // `volume` do not reach this sound.
    request.volume = volume * volumeScale;
    request.spatialBlend = spatialBlend;
    request.loop = looping;
    request.follow = &object();
    return audio->play(request);
}

void AudioSource::play() {
    // An unset or stale main_ is ignored by the module, so the first play() needs no special case.
    if (auto* audio = AudioModule::current()) audio->stop(main_);
    main_ = startVoice(clip, 1, loop);
}

void AudioSource::playOneShot(const scene::SoundClip& sound, float volumeScale) {
    auto* audio = AudioModule::current();
    if (!audio) return;
    // Drops ended one-shots first, so the list does not grow with every shot fired.
    std::erase_if(oneShots_, [audio](VoiceHandle v) { return !audio->isPlaying(v); });
    VoiceHandle voice = startVoice(sound, volumeScale, false);
    if (voice.valid()) oneShots_.push_back(voice);
}

void AudioSource::stop() {
    if (auto* audio = AudioModule::current()) {
        audio->stop(main_);
        for (auto v : oneShots_) audio->stop(v);
    }
    main_ = {};
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    auto* audio = AudioModule::current();
    if (!audio) return false;
    return audio->isPlaying(main_) ||
           std::any_of(oneShots_.begin(), oneShots_.end(),
                       [audio](VoiceHandle v) { return audio->isPlaying(v); });
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

// Harmless after onDisable: the handles are already cleared by then.
void AudioSource::removed() { stop(); }

std::string AudioSource::validate() const {
    // Written as a negated comparison so that NaN fails as well; isfinite then rejects infinity.
    if (!(volume >= 0) || !std::isfinite(volume)) return "volume: expected a number >= 0";
    if (!(spatialBlend >= 0 && spatialBlend <= 1)) return "spatialBlend: expected a number from 0 to 1";
    return {};
}

void AudioSource::describe(scene::TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume, {0, 10})
        .field("spatialBlend", &AudioSource::spatialBlend, {0, 1})
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .operation("Play", &AudioSource::play)
        .operation("Stop", &AudioSource::stop);
}

}  // namespace platform::audio
