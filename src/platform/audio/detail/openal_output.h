#pragma once
// Plays voices through OpenAL Soft: a pool of sources, one buffer per clip (made on the clip's
// first play), and a listener that follows the camera.
//
// The scene is left-handed (+z forward) and OpenAL right-handed, so z is mirrored on the way in.
// Spatial blend moves a voice towards the listener: at 0 it sits on the listener and is heard
// flat and full, at 1 it is at its place in the world.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/audio/detail/audio_output.h"

namespace platform::audio::detail {

class OpenAlOutput : public AudioOutput {
public:
    // Opens the playback device of that name, or the default one for "". nullptr, with the
    // reason in `why`, when there is none or it cannot be used.
    static std::unique_ptr<OpenAlOutput> openDevice(int voices, std::string& why,
                                                    const std::string& device = "");
    // Opens a loopback device (ALC_SOFT_loopback) that renders stereo float frames only when
    // render() is called. nullptr, with the reason in `why`, when the extension is absent.
    static std::unique_ptr<OpenAlOutput> openLoopback(int voices, int sampleRate, std::string& why);
    ~OpenAlOutput() override;
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    int voiceCount() const override { return int(voices_.size()); }
    void setMasterVolume(float volume) override;
    void setListener(Vec3 position, Quat rotation) override;
    void start(int voice, const VoiceStart& start) override;
    void move(int voice, Vec3 position) override;
    void stop(int voice) override;
    bool playing(int voice) const override;
    void pauseAll() override;
    void resumeAll() override;
    size_t releaseBuffersExcept(const std::unordered_set<const Clip*>& inUse) override;

    // Loopback devices only: the next `frames` stereo frames, interleaved left/right.
    std::vector<float> render(int frames);

private:
    struct Voice {
        ALuint source = 0;
        Vec3 position;
        float spatialBlend = 1;
        bool held = false;  // paused by pauseAll, or started while paused
    };

    OpenAlOutput(ALCdevice* device, ALCcontext* context, bool loopback, int voices);
    void makeCurrent() const;
    void place(Voice& voice);
    ALuint bufferFor(const Clip& clip);

    ALCdevice* device_;
    ALCcontext* context_;
    bool loopback_;
    std::vector<Voice> voices_;
    std::unordered_map<const Clip*, ALuint> buffers_;
    Vec3 listenerPosition_;
    bool paused_ = false;
};

}  // namespace platform::audio::detail
