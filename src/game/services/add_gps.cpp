/*
 * Tries on each frame to report the score until monkey leaves 0, which makes later frames do
 * nothing.
 */
#include "game/services/add_gps.h"

#include "game/base/progress_keys.h"
#include "game/services/gpgs_ids.h"
#include "platform/services/game_services.h"
#include "platform/store/prefs.h"

namespace game {

void addGPS::frame() {
    if (monkey == 0) addScoretoGPS();
}

void addGPS::addScoretoGPS() {
    auto& services = platform::services::gameServices();
    // Leaves monkey at 0, so the next frame tries again.
    if (!services.isAuthenticated()) return;
    const int64_t score = platform::store::getInt(ProgressKeys::bestScore);
    // The outcome is dropped, and monkey is set without waiting for it. A direct call does not
    // look at monkey and reports again.
    services.reportScore(score, leaderboard.empty() ? GPGSIds::leaderboard_velmor_leaders : leaderboard,
                         [](bool) {});
    monkey = 1;
}

void addGPS::describe(platform::scene::TypeBuilder<addGPS>& t) {
    t.field("leaderboard", &addGPS::leaderboard)
        .field("monkey", &addGPS::monkey)
        .operation("addScoretoGPS", &addGPS::addScoretoGPS);
}

}  // namespace game
