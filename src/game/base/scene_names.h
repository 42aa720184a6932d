#pragma once
// The scenes that game code loads by name or build index (content/build.json lists them).

#include <string_view>

namespace game {

struct SceneNames {
    static constexpr std::string_view levelMenu = "levelMenu";
    static constexpr std::string_view training = "Training";
    // Loaded after a city's last level.
    static constexpr int cityCompleteIndex = 6;
};

}  // namespace game
