/*
 * Loads skinned models through a cache whose loader turns a read or model error into text kept in
 * the entry, so a failure is stored like a success. get then hands out a pointer into the entry or
 * that text.
 */
#include "platform/render/model_library.h"

#include <filesystem>
#include <map>

#include "platform/core/text_file.h"

namespace platform::render {

ModelLibrary::ModelLibrary(std::string contentDir)
    : contentDir_(std::move(contentDir)),
      models_("render: ", "model path", [this](const std::string& path) {
          auto entry = std::make_unique<Entry>();
          try {
              std::string file = (std::filesystem::path(contentDir_) / path).string();
              entry->model = readSkinnedModel(
                  core::readTextFile(file, "model file", core::kContentFileMaxBytes), path);
          } catch (const core::TextFileError& e) {
              entry->error = path + ": " + e.problem();
          } catch (const ModelError& e) {
              entry->error = e.what();
          }
          return entry;
      }) {}

ModelLibrary& ModelLibrary::of(const std::string& contentDir) {
    static std::map<std::string, std::unique_ptr<ModelLibrary>> libraries;
    // A new key starts as a null pointer, filled below. Keys are compared as text, so "content"
    // and "content/" get separate libraries.
    auto& library = libraries[contentDir];
    if (!library) library = std::make_unique<ModelLibrary>(contentDir);
    return *library;
}

const SkinnedModel* ModelLibrary::get(std::string_view path, std::string& error) {
    const Entry* entry = models_.get(path);
    if (!entry) {
        error.assign(1, '"').append(path).append("\" is not a path inside the content folder");
        return nullptr;
    }
    // error is written only on failure; after a success it still holds the caller's earlier text.
    if (!entry->model) error = entry->error;
    return entry->model ? &*entry->model : nullptr;
}

}  // namespace platform::render
