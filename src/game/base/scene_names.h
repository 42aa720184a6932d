#pragma once
// The scenes that game code loads by name (content/build.json lists them; the level table
// gives the build indices of the cities and of the scene after a city's last level).

#include <string_view>

namespace game {

struct SceneNames {
    static constexpr std::string_view levelMenu = "levelMenu";
    static constexpr std::string_view training = "Training";
};

}  // namespace game
