/*
 * Forwards the game's sound calls to the audio module of the current engine, which is looked up
 * again on each call, so no module pointer is kept here. Registration also installs a check for
 * sound assets that reads their recipes.
 */
#include "platform/audio/audio.h"

#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/sound_recipe.h"
#include "platform/core/data_document.h"

namespace platform::audio {

void playClipAtPoint(const scene::SoundClip& clip, Vec3 position, float volume) {
    auto* audio = AudioModule::current();
    if (!audio || clip.empty()) return;
    // No follow object is set, so the voice stays at this fixed position.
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
    // Returned by reference, so the empty list has to outlive the call.
    static const std::vector<RecordedSound> none;
    auto* audio = AudioModule::current();
    return audio ? audio->recorded() : none;
}

void clearRecorded() {
    if (auto* audio = AudioModule::current()) audio->clearRecorded();
}

void registerAudioComponents() {
    scene::TypeRegistry::instance().add<AudioSource>("AudioSource");
    // Only the recipe is read: synthesis waits for first use, and the recipe's limits bound it.
    scene::setAssetCheck(scene::AssetKind::sound, [](const std::string& path, const std::string& file) {
        // Recipe errors leave here as DataError, carrying the same message.
        try {
            loadSoundRecipe(path, file);
        } catch (const SoundRecipeError& e) {
            throw core::DataError(e.what());
        }
    });
}

}  // namespace platform::audio
