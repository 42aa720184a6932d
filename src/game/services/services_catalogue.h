#pragma once
// What the game-services screens call the game's leaderboards and achievements: titles from
// content/services/achievements.json, identifiers from the [gpgs] settings, matched by the
// identifier's name.

#include <string>

#include "platform/services/local_game_services.h"

namespace game {

// Throws platform::core::DataError naming the file and place when it cannot be used.
platform::services::ServicesCatalogue readServicesCatalogue(const std::string& contentDir);

}  // namespace game
