#pragma once
// The level-select screen's leaderboard and achievements controls. Achievements are not
// unlocked in play: each opening reports every one whose condition holds in the stored
// progress, then shows the screen.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class showLeader : public platform::scene::Component {
public:
    // "" = the GPGSIds identifier named in the comment.
    std::string leaderboardN;  // leaderboard_velmor_leaders
    std::string Ach1;   // achievement_first_terrorist_eliminated
    std::string Ach2;   // achievement_sere_kan_saved
    std::string Ach3;   // achievement_ingal_saved
    std::string Ach4;   // achievement_koban_saved
    std::string Ach5;   // achievement_efrn_saved
    std::string Ach6;   // achievement_hese_saved
    std::string Ach7;   // achievement_25_terrorists_eliminated
    std::string Ach8;   // achievement_50_terrorists_eliminated
    std::string Ach9;   // achievement_75_terrorists_eliminated
    std::string Ach10;  // achievement_100_terrorists_eliminated

    void created() override;
    void Leaderboard();
    void Achievements();

    static void describe(platform::scene::TypeBuilder<showLeader>& t);
};

}  // namespace game
