/*
 * Turns sound names into synthesized clips and caches the outcome, failures included. get()
 * synthesizes on the first request and afterwards answers from the map; releaseExcept() removes
 * loaded clips, so the next get() for such a name builds the clip again.
 */
#include "platform/audio/clip_library.h"

#include <filesystem>

#include "platform/audio/sound_recipe.h"
#include "platform/audio/synthesizer.h"
#include "platform/core/log.h"

namespace platform::audio {

ClipLibrary::ClipLibrary(std::string soundsFolder) : folder_(std::move(soundsFolder)) {}

const Clip* ClipLibrary::get(std::string_view name) {
    auto found = clips_.find(std::string(name));
    if (found != clips_.end()) return found->second.get();

    std::unique_ptr<Clip> clip;
    std::string path = (std::filesystem::path(folder_) / (std::string(name) + ".json")).string();
    if (name.empty() || name.find("..") != std::string_view::npos) {
        log::error("audio: \"" + std::string(name) + "\" is not a sound name");
    } else if (!std::filesystem::exists(path)) {
        log::error("audio: no sound \"" + std::string(name) + "\" (" + path + " is missing)");
    } else {
        try {
            clip = std::make_unique<Clip>();
            clip->name = std::string(name);
            clip->sampleRate = kSampleRate;
            clip->samples = synthesize(loadSoundRecipe(path));
        } catch (const SoundRecipeError& e) {
            log::error(std::string("audio: ") + e.what());
            // The clip object already exists when loading or synthesis throws; without the reset
            // an empty clip would be cached as if it had loaded.
            clip.reset();
        }
    }
    // A null clip is stored too, which keeps a bad name from being read and logged again.
    return clips_.emplace(std::string(name), std::move(clip)).first->second.get();
}

ClipLibrary::Released ClipLibrary::releaseExcept(const std::unordered_set<const Clip*>& inUse) {
    Released released;
    for (auto it = clips_.begin(); it != clips_.end();) {
        const Clip* clip = it->second.get();
        // Null entries stay, so failed names are still remembered after a release.
        if (!clip || inUse.count(clip)) {
            ++it;
            continue;
        }
        ++released.clips;
        released.bytes += clip->samples.size() * sizeof(float);
        it = clips_.erase(it);
    }
    return released;
}

int ClipLibrary::heldCount() const {
    int n = 0;
    for (auto& [name, clip] : clips_) n += clip ? 1 : 0;
    return n;
}

}  // namespace platform::audio
