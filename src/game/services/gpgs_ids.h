/*
 * Gives code fixed names for identifiers whose values come from settings. Each member is a
 * reference to a string inside the settings object, so nothing is copied and a value changed there
 * later is seen here too.
 */
#pragma once
// The game-services identifiers by name. Their values are settings ([gpgs] in the settings
// file), read when the program starts; these names always see the values in force.

#include <string>

#include "game/base/game_settings.h"

namespace game {

// Needs no instance. The inline members are one set shared by every source file that includes this
// header, and a field renamed in the settings breaks the build here instead of failing at run
// time.
struct GPGSIds {
    // Bound once, during static initialisation, so gameSettings() has to work that early. The
    // binding follows later values only while gameSettings() goes on returning the same object.
    static inline const std::string& leaderboard_velmor_leaders = gameSettings().gpgs.leaderboard_velmor_leaders;
    static inline const std::string& leaderboard_velmor = gameSettings().gpgs.leaderboard_velmor;
    static inline const std::string& achievement_first_terrorist_eliminated =
        gameSettings().gpgs.achievement_first_terrorist_eliminated;
    static inline const std::string& achievement_25_terrorists_eliminated =
        gameSettings().gpgs.achievement_25_terrorists_eliminated;
    static inline const std::string& achievement_50_terrorists_eliminated =
        gameSettings().gpgs.achievement_50_terrorists_eliminated;
    static inline const std::string& achievement_75_terrorists_eliminated =
        gameSettings().gpgs.achievement_75_terrorists_eliminated;
    static inline const std::string& achievement_100_terrorists_eliminated =
        gameSettings().gpgs.achievement_100_terrorists_eliminated;
    static inline const std::string& achievement_sere_kan_saved = gameSettings().gpgs.achievement_sere_kan_saved;
    static inline const std::string& achievement_ingal_saved = gameSettings().gpgs.achievement_ingal_saved;
    static inline const std::string& achievement_koban_saved = gameSettings().gpgs.achievement_koban_saved;
    static inline const std::string& achievement_efrn_saved = gameSettings().gpgs.achievement_efrn_saved;
    static inline const std::string& achievement_hese_saved = gameSettings().gpgs.achievement_hese_saved;
};

}  // namespace game
