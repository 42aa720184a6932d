/*
 * Makes clips by name from the JSON recipes in one folder, holds them in clips_, and lets go of
 * those the caller does not list as in use.
 */
#include "platform/audio/clip_library.h"

#include <filesystem>

#include "platform/audio/sound_recipe.h"
#include "platform/audio/synthesizer.h"
#include "platform/core/log.h"
#include "platform/core/text_file.h"

namespace platform::audio {

namespace {

// Returns null, after logging, for a missing file or a SoundRecipeError; other exceptions pass
// through.
std::unique_ptr<Clip> synthesizeClip(const std::string& folder, const std::string& name) {
    std::string path = (std::filesystem::path(folder) / (name + ".json")).string();
    if (!core::anythingAt(path)) {
        log::error("audio: no sound \"" + name + "\" (" + path + " is missing)");
        return nullptr;
    }
    try {
        auto clip = std::make_unique<Clip>();
        clip->name = name;
        clip->sampleRate = kSampleRate;
        clip->samples = synthesize(loadSoundRecipe(path));
        return clip;
    } catch (const SoundRecipeError& e) {
        log::error(std::string("audio: ") + e.what());
        return nullptr;
    }
}

}  // namespace

// The maker captures its own copy of the folder, read from folder_, which must therefore be
// initialized before clips_.
ClipLibrary::ClipLibrary(std::string soundsFolder)
    : folder_(std::move(soundsFolder)),
      clips_("audio: ", "sound", [folder = folder_](const std::string& name) { return synthesizeClip(folder, name); }) {}

// Clips are matched by address, and pointers to released ones dangle afterwards, so the caller
// must drop them.
ClipLibrary::Released ClipLibrary::releaseExcept(const std::unordered_set<const Clip*>& inUse) {
    Released released;
    clips_.forgetIf([&](const Clip& clip) {
        if (inUse.count(&clip)) return false;
        ++released.clips;
        released.bytes += clip.samples.size() * sizeof(float);
        return true;
    });
    return released;
}

}  // namespace platform::audio
