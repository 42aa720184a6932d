#pragma once
// The clips of one content folder, synthesized from their recipes on first use and kept.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/content_cache.h"

namespace platform::audio {

struct Clip {
    std::string name;
    int sampleRate = 0;          // Hz
    std::vector<float> samples;  // mono, [-1, 1]
    float seconds() const { return sampleRate > 0 ? float(samples.size()) / sampleRate : 0; }
};

class ClipLibrary {
public:
    // `soundsFolder` holds the recipes (<name>.json).
    explicit ClipLibrary(std::string soundsFolder);

    // The clip `name`, made on first use. nullptr when the recipe is missing or malformed,
    // logged once per name (later calls return nullptr quietly). Recipes that scene data names
    // were already read when the scene loaded, so this is only met by names code makes up.
    const Clip* get(std::string_view name) { return clips_.get(name); }
    const std::string& folder() const { return folder_; }

    struct Released {
        int clips = 0;
        size_t bytes = 0;
    };
    // Forgets the samples of every clip not in `inUse`; they are synthesized again on their
    // next use. Pointers to the forgotten clips dangle after this.
    Released releaseExcept(const std::unordered_set<const Clip*>& inUse);
    // Clips held now (made and not released).
    int heldCount() const { return clips_.heldCount(); }

private:
    std::string folder_;
    core::ContentCache<Clip> clips_;
};

}  // namespace platform::audio
