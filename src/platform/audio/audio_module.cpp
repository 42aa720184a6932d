/*
 * Shares a fixed pool of voices among the game's sounds, with slot i here describing voice i of
 * the output. play() looks up the clip, takes a slot from chooseSlot and returns a handle made of
 * the slot's index and generation; stop() and isPlaying() ignore a handle whose slot has been
 * taken again since. afterRoutines moves the listener and the following voices and frees the slots
 * of ended sounds. Between two such calls a slot can be busy although its voice has ended, so the
 * code that needs the truth asks the output as well.
 */
#include "platform/audio/audio_module.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

#include "platform/core/services.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/detail/openal_output.h"
#include "platform/audio/detail/recording_output.h"
#include "platform/scene/scene.h"
#include "platform/core/log.h"

namespace platform::audio {

// A failed device open leaves output_ empty, so the second block serves both that case and a
// requested recording backend. recorder_ is a plain pointer to what output_ owns, and stays null
// with OpenAL.
AudioModule::AudioModule(Backend backend, float masterVolume, std::string_view device)
    : backend_(backend) {
    if (backend == Backend::openal) {
        std::string why;
        output_ = detail::OpenAlOutput::openDevice(kVoices, why, std::string(device));
        if (!output_) {
            log::warning("audio: " + why + "; the game goes on silent");
            backend_ = Backend::recording;
        }
    }
    if (!output_) {
        auto recorder = std::make_unique<detail::RecordingOutput>(kVoices);
        recorder_ = recorder.get();
        output_ = std::move(recorder);
    }
    // Sized by what the output reports, so that each slot has its voice.
    slots_.resize(size_t(output_->voiceCount()));
    // Comes after output_ is set, because it passes the gain on to it.
    setMasterVolume(masterVolume);
}

// Defined here, where ClipLibrary and the output are complete types; the header only declares
// them, and unique_ptr needs the full type to delete.
AudioModule::~AudioModule() = default;

AudioModule* AudioModule::current() { return core::findModule<AudioModule>(); }

// Created at the first call, which is also when the content folder is looked up; later calls keep
// that folder.
ClipLibrary& AudioModule::clips() {
    if (!clips_) {
        std::filesystem::path content = core::contentDir();
        clips_ = std::make_unique<ClipLibrary>((content / "sounds").string());
    }
    return *clips_;
}

void AudioModule::sceneStarted(scene::Scene& scene) {
    std::vector<AudioSource*> sources;
    for (auto& root : scene.roots()) root->getComponentsInChildren(sources, true);
    for (auto* source : sources)
        if (!source->clip.empty()) clips().get(source->clip.name);
}

void AudioModule::followMainCamera() {
    scene::Scene* scene = scene::currentScene();
    scene::Object* camera = scene ? scene->findWithTag("MainCamera") : nullptr;
    if (!camera) return;  // keep the last place, so sounds do not jump while there is none
    listenerPosition_ = camera->position();
    output_->setListener(listenerPosition_, camera->rotation());
}

void AudioModule::afterRoutines(float) {
    followMainCamera();
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.busy) continue;
        // A voice whose `follow` yields no object is left playing where it was last placed.
        if (!output_->playing(int(i))) {
            slot.busy = false;
            slot.follow.reset(nullptr);
        } else if (scene::Object* o = slot.follow.get()) {
            output_->move(int(i), o->position());
        }
    }
}

// Takes the first slot that is free or whose voice has ended, else the non-looping sound that
// started first. With start orders 7 (looping), 9 and 8 all playing, index 2 is chosen. Returns -1
// when every voice loops.
int AudioModule::chooseSlot() {
    int oldest = -1;
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (!slots_[i].busy || !output_->playing(int(i))) return int(i);
        if (!slots_[i].loop && (oldest < 0 || slots_[i].startOrder < slots_[size_t(oldest)].startOrder))
            oldest = int(i);
    }
    return oldest;
}

VoiceHandle AudioModule::play(const PlayRequest& request) {
    // Looked up before a slot is chosen, so a missing clip never cuts off a playing sound.
    const Clip* clip = clips().get(request.clip);
    if (!clip) return {};
    int index = chooseSlot();
    if (index < 0) {
        log::warning("audio: every voice is looping; \"" + std::string(request.clip) +
                     "\" is not played");
        return {};
    }
    Slot& slot = slots_[size_t(index)];
    slot.busy = true;
    slot.loop = request.loop;
    // Makes older handles to this slot stale: after a restart from generation 5 to 6, stop() with
    // the old handle does nothing.
    ++slot.generation;
    slot.startOrder = ++starts_;
    slot.clip = clip;
    slot.follow.reset(request.follow);

    detail::VoiceStart start;
    start.clip = clip;
    // A followed object's position wins over request.position.
    start.position = request.follow ? request.follow->position() : request.position;
    start.volume = std::max(request.volume, 0.0f);
    start.spatialBlend = std::clamp(request.spatialBlend, 0.0f, 1.0f);
    start.loop = request.loop;
    if (request.follow) start.source = request.follow->path();
    output_->start(index, start);
    return {index, slot.generation};
}

void AudioModule::stop(VoiceHandle voice) {
    if (!voice.valid() || size_t(voice.index) >= slots_.size()) return;
    Slot& slot = slots_[size_t(voice.index)];
    if (!slot.busy || slot.generation != voice.generation) return;
    output_->stop(voice.index);
    slot.busy = false;
    slot.follow.reset(nullptr);
}

bool AudioModule::isPlaying(VoiceHandle voice) const {
    if (!voice.valid() || size_t(voice.index) >= slots_.size()) return false;
    const Slot& slot = slots_[size_t(voice.index)];
    return slot.busy && slot.generation == voice.generation && output_->playing(voice.index);
}

namespace {
// NaN needs its own test because clamp would pass it through; 1.5 becomes 1 and -0.2 becomes 0.
float volumeIn01(float volume) { return std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

void AudioModule::setMasterVolume(float volume) {
    masterVolume_ = volumeIn01(volume);
    output_->setMasterVolume(outputGain());
}

void AudioModule::setEffectsVolume(float volume) {
    effectsVolume_ = volumeIn01(volume);
    output_->setMasterVolume(outputGain());
}

// Stores the master volume directly and lets setEffectsVolume send the product, so the output gets
// one update with both new values: 0.5 and 0.4 give a gain of 0.2.
void AudioModule::settingsChanged(const core::EngineSettings& settings) {
    masterVolume_ = volumeIn01(float(settings.audio.masterVolume));
    setEffectsVolume(float(settings.audio.effectsVolume));
}

void AudioModule::enteredBackground() {
    paused_ = true;
    output_->pauseAll();
}

void AudioModule::enteredForeground() {
    paused_ = false;
    output_->resumeAll();
}

// The device buffers are released before the clips they refer to. Without a clip library no clip
// was ever loaded, so there is nothing to free.
void AudioModule::lowMemory() {
    if (!clips_) return;
    std::unordered_set<const Clip*> inUse;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].busy && output_->playing(int(i))) inUse.insert(slots_[i].clip);
    size_t deviceBytes = output_->releaseBuffersExcept(inUse);
    ClipLibrary::Released released = clips_->releaseExcept(inUse);
    // The slots that are not playing may still name a freed clip.
    for (auto& slot : slots_)
        if (!inUse.count(slot.clip)) slot.clip = nullptr;
    log::info("low memory: freed " + std::to_string(released.clips) + " sound clips not playing (" +
              std::to_string((released.bytes + deviceBytes) / 1024) + " KiB)");
}

// The static empty list gives the returned reference something to refer to when there is no
// recorder.
const std::vector<RecordedSound>& AudioModule::recorded() const {
    static const std::vector<RecordedSound> none;
    return recorder_ ? recorder_->recorded() : none;
}

void AudioModule::clearRecorded() {
    if (recorder_) recorder_->clear();
}

// Counts busy slots, so a sound that ended after the last afterRoutines is still included.
void AudioModule::countLive(core::LiveCounts& counts) const {
    counts["sounds"] = long(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.busy; }));
}

}  // namespace platform::audio
