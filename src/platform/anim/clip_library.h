#pragma once
// The animation clips of one content folder, read from clips/<name>.json on first use and kept
// for the life of the engine's animation module.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/anim/clip.h"

namespace platform::anim {

class ClipLibrary {
public:
    // `contentDir` holds the clips/ folder.
    explicit ClipLibrary(std::string contentDir);

    // The clip `name`, read on first use. nullptr when the file is missing or malformed; the
    // first call logs why ("clips/wave.json: tracks[0].node: expected a node path (text)"),
    // later calls return nullptr quietly. A clip that scene data names was checked when the
    // scene loaded.
    const Clip* get(std::string_view name);

private:
    std::string contentDir_;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;  // null: failed to load
};

}  // namespace platform::anim
