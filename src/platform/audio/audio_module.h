#pragma once
// The sound service: a pool of voices, the clips, and the listener on the main camera.
//
// The game adds one module at start-up: Backend::openal for windowed play, Backend::recording
// for headless runs and tests. When OpenAL finds no sound device the module logs one line and
// records instead, so the game goes on silent. Game code reaches it through audio.h and the
// AudioSource component rather than directly.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/module.h"
#include "platform/core/settings.h"
#include "platform/audio/recorded_sound.h"
#include "platform/math/math.h"
#include "platform/scene/refs.h"

namespace platform::audio {

class ClipLibrary;
struct Clip;
namespace detail {
class AudioOutput;
class RecordingOutput;
}  // namespace detail

enum class Backend { openal, recording };

// One playing sound. Stays safe to use after the sound ends or its voice is reused.
struct VoiceHandle {
    int index = -1;
    uint32_t generation = 0;
    bool valid() const { return index >= 0; }
};

struct PlayRequest {
    std::string_view clip;  // sound name
    Vec3 position;          // world, metres
    float volume = 1;       // linear, >= 0
    float spatialBlend = 1; // 0: heard flat wherever the listener is, 1: placed at `position`
    bool loop = false;
    // When set, the voice follows this object's position every frame and the record names it.
    scene::Object* follow = nullptr;
};

class AudioModule : public core::Module {
public:
    static constexpr int kVoices = 64;

    // Reads the master volume from the current engine's settings (audio.master_volume).
    // masterVolume: the audio.master_volume setting (0..1). device: the OpenAL playback device
    // to open, "" for the system's default (tests name one that no machine has).
    explicit AudioModule(Backend backend, float masterVolume = 1, std::string_view device = {});
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // The module of the current engine, or nullptr when there is none.
    static AudioModule* current();

    const char* name() const override { return "audio"; }
    // Makes the clips of the scene's AudioSources now, so their first play does not stall a
    // frame (an explosion takes about 13 ms to synthesize).
    void sceneStarted(scene::Scene& scene) override;
    // Once a frame: the listener takes the main camera's place, voices follow their objects,
    // finished voices return to the pool.
    void afterRoutines(float seconds) override;
    void countLive(core::LiveCounts& counts) const override;
    // In the background every voice holds, and sounds started meanwhile wait; they play on in
    // front again. Low memory drops the clips (and device buffers) of every sound not playing.
    void enteredBackground() override;
    void enteredForeground() override;
    void lowMemory() override;
    bool paused() const { return paused_; }

    // The backend in use: recording also when OpenAL had no device.
    Backend backend() const { return backend_; }

    // Starts a sound. An invalid handle when the clip is missing or malformed (logged once per
    // name). When every voice is busy, the oldest sound that does not loop is cut off.
    VoiceHandle play(const PlayRequest& request);
    void stop(VoiceHandle voice);
    bool isPlaying(VoiceHandle voice) const;

    void setMasterVolume(float volume);  // clamped to 0..1
    float masterVolume() const { return masterVolume_; }
    // Every sound the game plays is an effect, so this scales all of them, on top of the
    // master volume (audio.effects_volume).
    void setEffectsVolume(float volume);  // clamped to 0..1
    float effectsVolume() const { return effectsVolume_; }
    // What the output scales every voice by: master times effects.
    float outputGain() const { return masterVolume_ * effectsVolume_; }

    // Master and effects volume from the settings, at once.
    void settingsChanged(const core::EngineSettings& settings) override;

    // Every sound started since the last clear, in order (recording backend; empty otherwise).
    const std::vector<RecordedSound>& recorded() const;
    void clearRecorded();

    // The clips of the current engine's content folder (content/sounds).
    ClipLibrary& clips();
    Vec3 listenerPosition() const { return listenerPosition_; }

private:
    struct Slot {
        bool busy = false;
        bool loop = false;
        uint32_t generation = 0;
        uint64_t startOrder = 0;
        const Clip* clip = nullptr;
        scene::ObjectRef follow;
    };

    int chooseSlot();
    void followMainCamera();

    Backend backend_;
    float masterVolume_ = 1;
    float effectsVolume_ = 1;
    Vec3 listenerPosition_;
    std::unique_ptr<ClipLibrary> clips_;
    std::unique_ptr<detail::AudioOutput> output_;  // after clips_: its buffers refer to them
    detail::RecordingOutput* recorder_ = nullptr;  // output_ when recording
    std::vector<Slot> slots_;
    uint64_t starts_ = 0;
    bool paused_ = false;
};

}  // namespace platform::audio
