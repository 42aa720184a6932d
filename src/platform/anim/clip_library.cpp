/*
 * Finds clips by name and remembers the outcome, good or bad, so a name is looked for on the disk
 * once.
 */
#include "platform/anim/clip_library.h"

#include <filesystem>

#include "platform/core/log.h"

namespace platform::anim {

ClipLibrary::ClipLibrary(std::string contentDir) : contentDir_(std::move(contentDir)) {}

const Clip* ClipLibrary::get(std::string_view name) {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second.get();
    // The empty entry goes in before the file is read, so a failure stays recorded: later calls
    // find the null and return it without logging.
    std::unique_ptr<Clip>& slot = clips_[key];
    std::string relative = "clips/" + key + ".json";
    std::string path = (std::filesystem::path(contentDir_) / relative).string();
    if (!std::filesystem::exists(path)) {
        log::error(relative + ": no such clip in " + contentDir_);
        return nullptr;
    }
    std::string error;
    std::optional<Clip> clip = Clip::read(path, key, relative, error);
    if (!clip) {
        log::error(error);
        return nullptr;
    }
    // The clip sits on the heap, so pointers already handed out stay valid when the map grows.
    slot = std::make_unique<Clip>(std::move(*clip));
    return slot.get();
}

}  // namespace platform::anim
