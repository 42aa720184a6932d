#pragma once
// Posts the stored best score to the leaderboard once in its lifetime: at the first frame at
// which the player is signed in (a sign-in still on its way when the scene starts is waited
// for). `monkey` turns 1 only once a report was sent.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class addGPS : public platform::scene::Component {
public:
    std::string leaderboard;  // "" = GPGSIds::leaderboard_velmor_leaders
    int monkey = 0;

    void frame() override;
    // Reports "BestScore" when signed in, and then sets `monkey`.
    void addScoretoGPS();

    static void describe(platform::scene::TypeBuilder<addGPS>& t);
};

}  // namespace game
