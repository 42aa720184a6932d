/*
 * Starts the sign-in without waiting for it; the result is only logged.
 */
#include "game/services/log_in_gps.h"

#include "platform/core/log.h"
#include "platform/services/game_services.h"

namespace game {

void logInGPS::start() {
    auto& services = platform::services::gameServices();
    services.activate();
    // The callback captures nothing of this component, so an answer that arrives after the scene
    // has gone touches no dead object.
    services.authenticate([](bool success) {
        platform::log::info(success ? "You've successfully logged in" : "Login failed for some reason");
    });
}

void logInGPS::signOutButton() { platform::services::gameServices().signOut(); }

void logInGPS::describe(platform::scene::TypeBuilder<logInGPS>& t) {
    t.operation("signOutButton", &logInGPS::signOutButton);
}

}  // namespace game
