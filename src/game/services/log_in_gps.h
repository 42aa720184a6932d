#pragma once
// Activates the game services and signs the player in when its scene starts; offers sign-out.

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace game {

class logInGPS : public platform::scene::Component {
public:
    void start() override;
    void signOutButton();

    static void describe(platform::scene::TypeBuilder<logInGPS>& t);
};

}  // namespace game
