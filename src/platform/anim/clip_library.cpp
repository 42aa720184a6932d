/*
 * Supplies the cache behind ClipLibrary with a loader that builds the path from a clip's name,
 * reads the file and logs the reason when it returns null.
 */
#include "platform/anim/clip_library.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/text_file.h"

namespace platform::anim {

namespace {

std::unique_ptr<Clip> readClip(const std::string& contentDir, const std::string& name) {
    std::string relative = "clips/" + name + ".json";
    std::string path = (std::filesystem::path(contentDir) / relative).string();
    if (!core::anythingAt(path)) {
        log::error(relative + ": no such clip in " + contentDir);
        return nullptr;
    }
    std::string error;
    std::optional<Clip> clip = Clip::read(path, name, relative, error);
    if (!clip) {
        log::error(error);
        return nullptr;
    }
    return std::make_unique<Clip>(std::move(*clip));
}

}  // namespace

// The loader keeps its own copy of the folder, taken from contentDir_ and not from the moved-from
// parameter; contentDir_ is declared before clips_, so it is ready by then.
ClipLibrary::ClipLibrary(std::string contentDir)
    : contentDir_(std::move(contentDir)),
      clips_("anim: ", "clip", [dir = contentDir_](const std::string& name) { return readClip(dir, name); }) {}

}  // namespace platform::anim
