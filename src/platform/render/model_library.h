#pragma once
// The skinned models of one content folder, each read from its .glb file on first use and kept
// for the life of the program. A file that cannot be used keeps its one-line error, so the
// scene loader and the renderer tell the same thing however often they ask.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/content_cache.h"
#include "platform/render/skinned_model.h"

namespace platform::render {

class ModelLibrary {
  public:
    // `contentDir` is the folder the models' paths start from.
    explicit ModelLibrary(std::string contentDir);

    // The library of `contentDir`, made on first use.
    static ModelLibrary& of(const std::string& contentDir);

    // The model at `path` (under the content folder, "models/fighter_a.glb"), or nullptr with
    // `error` set to "<path>: <what was expected>".
    const SkinnedModel* get(std::string_view path, std::string& error);

  private:
    struct Entry {
        std::optional<SkinnedModel> model;
        std::string error;
    };
    std::string contentDir_;
    core::ContentCache<Entry> models_;
};

}  // namespace platform::render
