#pragma once
// The silent output of headless runs and tests: it keeps a record of every sound started and
// counts a voice as playing for its clip's length of game time (looping voices until stopped).

#include <vector>

#include "platform/audio/detail/audio_output.h"
#include "platform/audio/recorded_sound.h"

namespace platform::audio::detail {

class RecordingOutput : public AudioOutput {
public:
    explicit RecordingOutput(int voices);

    int voiceCount() const override { return int(slots_.size()); }
    void setMasterVolume(float) override {}
    void setListener(Vec3, Quat) override {}
    void start(int voice, const VoiceStart& start) override;
    void move(int, Vec3) override {}
    void stop(int voice) override;
    bool playing(int voice) const override;
    void pauseAll() override { paused_ = true; }
    void resumeAll() override { paused_ = false; }
    size_t releaseBuffersExcept(const std::unordered_set<const Clip*>&) override { return 0; }
    bool paused() const { return paused_; }

    const std::vector<RecordedSound>& recorded() const { return recorded_; }
    void clear() { recorded_.clear(); }

private:
    struct Slot {
        bool active = false;
        bool loop = false;
        double endsAt = 0;  // game seconds
    };
    std::vector<Slot> slots_;
    std::vector<RecordedSound> recorded_;
    bool paused_ = false;
};

}  // namespace platform::audio::detail
