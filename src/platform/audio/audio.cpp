#include "platform/audio/audio.h"

#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"

namespace platform::audio {

void playClipAtPoint(const scene::SoundClip& clip, Vec3 position, float volume) {
    auto* audio = AudioModule::current();
    if (!audio || clip.empty()) return;
    PlayRequest request;
    request.clip = clip.name;
    request.position = position;
    request.volume = volume;
    audio->play(request);
}

void setMasterVolume(float volume) {
    if (auto* audio = AudioModule::current()) audio->setMasterVolume(volume);
}

float masterVolume() {
    auto* audio = AudioModule::current();
    return audio ? audio->masterVolume() : 1.0f;
}

const std::vector<RecordedSound>& recorded() {
    static const std::vector<RecordedSound> none;
    auto* audio = AudioModule::current();
    return audio ? audio->recorded() : none;
}

void clearRecorded() {
    if (auto* audio = AudioModule::current()) audio->clearRecorded();
}

void registerAudioComponents() { scene::TypeRegistry::instance().add<AudioSource>("AudioSource"); }

}  // namespace platform::audio
