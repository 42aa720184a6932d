#pragma once
// The animation clips of one content folder, read from clips/<name>.json on first use and kept
// for the life of the engine's animation module.

#include <string>
#include <string_view>

#include "platform/anim/clip.h"
#include "platform/core/content_cache.h"

namespace platform::anim {

class ClipLibrary {
public:
    // `contentDir` holds the clips/ folder.
    explicit ClipLibrary(std::string contentDir);

    // The clip `name`, read on first use. nullptr when the file is missing or malformed; the
    // first call logs why ("clips/wave.json: tracks[0].node: expected a node path (text)"),
    // later calls return nullptr quietly. A clip that scene data names was checked when the
    // scene loaded.
    const Clip* get(std::string_view name) { return clips_.get(name); }

private:
    std::string contentDir_;
    core::ContentCache<Clip> clips_;
};

}  // namespace platform::anim
