#pragma once
// The store pages the menus link to, built from the [store] settings and opened in the
// player's browser.

namespace game {

enum class StorePage {
    game,         // this game's page ("rate the game")
    sisterGame,   // the sister game's page
};

void openStorePage(StorePage page);

}  // namespace game
