#pragma once
// The one reader of JSON data files: scenes, prefabs, the build list, sound recipes, sprites,
// clips and whatever else the game keeps as data. A document is parsed whole and checked at its
// root before any reader sees a value: bad syntax, a number out of range, nesting deeper than
// kMaxDepth and a repeated key all fail there. Every failure is one DataError line,
//
//     "<file>: <JSON pointer>: <what was expected>"
//     e.g. "maps/sere_kani.json: /blocks/3/size: expected [width, depth]"
//
// with "/" for the whole document. Each loader turns DataError into its own error type at its
// entry point.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/data_node.h"
#include "platform/core/data_object.h"

namespace platform::core {

struct DataTree;

class DataDocument {
  public:
    // Arrays and objects nest at most this deep.
    static constexpr int kMaxDepth = 256;

    // Parses `text`; `file` names the document in every message.
    static DataDocument parse(std::string_view text, std::string file);
    // Reads the file at `path` and parses it under the name `file`. `kind` ("scene", "map")
    // words the messages for a path that is a folder or cannot be read.
    static DataDocument read(const std::string& path, std::string file, std::string_view kind);

    DataDocument();
    DataDocument(DataDocument&&) noexcept;
    DataDocument& operator=(DataDocument&&) noexcept;
    ~DataDocument();

    DataNode root() const;
    const std::string& file() const;

  private:
    std::unique_ptr<DataTree> tree_;
};

}  // namespace platform::core
