#pragma once
// What the recording backend keeps of each sound started, for headless runs and tests.

#include <string>

#include "platform/math/math.h"

namespace platform::audio {

struct RecordedSound {
    std::string clip;        // sound name
    Vec3 position;           // world position asked for (metres)
    float volume = 1;        // as asked (source volume times one-shot volume), before master
    float spatialBlend = 1;  // 0: heard flat, 1: placed in the world
    double time = 0;         // game time (time::now()) when it started, seconds
    std::string source;      // path of the AudioSource's object; "" for playClipAtPoint
    int voice = 0;           // pool slot that played it
};

}  // namespace platform::audio
