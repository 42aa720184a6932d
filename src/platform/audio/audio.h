#pragma once
// The sound calls of game code. All of them reach the current engine's AudioModule and do
// nothing (recorded() returns an empty list) when there is none.

#include <vector>

#include "platform/audio/recorded_sound.h"
#include "platform/math/math.h"
#include "platform/scene/asset.h"

namespace platform::audio {

// Plays `clip` once at a world position (metres), fully placed in the world, at `volume`
// (linear, >= 0). Its voice returns to the pool when it ends. An empty clip plays nothing; an
// unknown one is logged once.
void playClipAtPoint(const scene::SoundClip& clip, Vec3 position, float volume = 1);

// Scales everything heard; 0..1 (clamped). The settings' audio.master_volume is the start value.
void setMasterVolume(float volume);
float masterVolume();

// The sounds started since the last clear, with the recording backend (headless and tests).
const std::vector<RecordedSound>& recorded();
void clearRecorded();

// Registers AudioSource with the type registry; call once before scenes load.
void registerAudioComponents();

}  // namespace platform::audio
