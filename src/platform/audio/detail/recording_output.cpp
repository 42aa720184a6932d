/*
 * Imitates playback with the game clock: start stores when the clip would end and appends a
 * record, and playing compares that end with the current time.
 */
#include "platform/audio/detail/recording_output.h"

#include "platform/audio/clip_library.h"
#include "platform/time/clock.h"

namespace platform::audio::detail {

RecordingOutput::RecordingOutput(int voices) : slots_(size_t(voices)) {}

void RecordingOutput::start(int voice, const VoiceStart& start) {
    const double now = time::now();
    slots_[size_t(voice)] = {true, start.loop, now + start.clip->seconds()};
    recorded_.push_back({start.clip->name, start.position, start.volume, start.spatialBlend, now,
                         start.source, voice});
}

void RecordingOutput::stop(int voice) { slots_[size_t(voice)].active = false; }

bool RecordingOutput::playing(int voice) const {
    const Slot& s = slots_[size_t(voice)];
    // A 2 s clip started at 10 s stops counting as playing at exactly 12 s.
    return s.active && (s.loop || time::now() < s.endsAt);
}

}  // namespace platform::audio::detail
