// libFuzzer target: animation clip text; a bad clip is refused with its error, and a good one is
// sampled across its length as a player would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/anim/clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto clip = platform::anim::Clip::parse(std::string_view(reinterpret_cast<const char*>(data), size),
                                            "fuzz", "(fuzz)", error);
    if (!clip) return 0;
    for (const auto& track : clip->tracks)
        for (float t : {-1.0f, 0.0f, 0.37f, 1.0f, 1e6f})
            (void)platform::anim::Clip::sample(track.position, t, {}),
                (void)platform::anim::Clip::sample(track.rotation, t, {});
    return 0;
}
