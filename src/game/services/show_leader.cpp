/*
 * Fills blank identifiers with defaults when the component is created, then serves two screen
 * controls: one opens the leaderboard, the other compares stored progress with a table of
 * thresholds, reports those reached and opens the achievements list. created has to run before
 * either, since both pass the identifier fields on as they stand. Progress is read from the prefs
 * store at each call and nothing is remembered between calls.
 */
#include "game/services/show_leader.h"

#include <string_view>

#include "game/base/progress_keys.h"
#include "game/services/gpgs_ids.h"
#include "platform/core/log.h"
#include "platform/services/game_services.h"
#include "platform/store/prefs.h"

namespace game {
namespace {

// A value that is already set wins; a blank field alone takes the default.
void defaultTo(std::string& field, const std::string& id) {
    if (field.empty()) field = id;
}

}  // namespace

void showLeader::created() {
    defaultTo(leaderboardN, GPGSIds::leaderboard_velmor_leaders);
    defaultTo(Ach1, GPGSIds::achievement_first_terrorist_eliminated);
    defaultTo(Ach2, GPGSIds::achievement_sere_kan_saved);
    defaultTo(Ach3, GPGSIds::achievement_ingal_saved);
    defaultTo(Ach4, GPGSIds::achievement_koban_saved);
    defaultTo(Ach5, GPGSIds::achievement_efrn_saved);
    defaultTo(Ach6, GPGSIds::achievement_hese_saved);
    defaultTo(Ach7, GPGSIds::achievement_25_terrorists_eliminated);
    defaultTo(Ach8, GPGSIds::achievement_50_terrorists_eliminated);
    defaultTo(Ach9, GPGSIds::achievement_75_terrorists_eliminated);
    defaultTo(Ach10, GPGSIds::achievement_100_terrorists_eliminated);
}

void showLeader::Leaderboard() {
    auto& services = platform::services::gameServices();
    if (!services.isActive()) {
        // The screen belongs to the active platform; without one it cannot open.
        platform::log::error("showLeader: the game services are not active; no leaderboard");
        return;
    }
    services.showLeaderboard(leaderboardN);
}

void showLeader::Achievements() {
    struct Condition {
        std::string_view key;
        int32_t atLeast;
        // Points at a field of this component, which outlives the table because the table lasts
        // for one call.
        const std::string* achievement;
    };
    const Condition conditions[] = {
        {ProgressKeys::tkilled, 1, &Ach1},          {ProgressKeys::levelCityKanye, 1, &Ach2},
        {ProgressKeys::levelCitySingal, 1, &Ach3},  {ProgressKeys::levelCityKobane, 1, &Ach4},
        {ProgressKeys::levelCityEfrin, 1, &Ach5},   {ProgressKeys::levelCityHesic, 1, &Ach6},
        {ProgressKeys::tkilled, 25, &Ach7},         {ProgressKeys::tkilled, 50, &Ach8},
        {ProgressKeys::tkilled, 75, &Ach9},         {ProgressKeys::tkilled, 100, &Ach10},
    };
    auto& services = platform::services::gameServices();
    // The rows are independent, so a high count reports the lower ones too: with tkilled at 60,
    // Ach1, Ach7 and Ach8 are reported, Ach9 and Ach10 are not.
    for (const Condition& c : conditions)
        if (platform::store::getInt(c.key) >= c.atLeast)
            services.reportProgress(*c.achievement, 100.0, [](bool) {});
    services.showAchievements();
}

void showLeader::describe(platform::scene::TypeBuilder<showLeader>& t) {
    t.field("leaderboardN", &showLeader::leaderboardN)
        .field("Ach1", &showLeader::Ach1)
        .field("Ach2", &showLeader::Ach2)
        .field("Ach3", &showLeader::Ach3)
        .field("Ach4", &showLeader::Ach4)
        .field("Ach5", &showLeader::Ach5)
        .field("Ach6", &showLeader::Ach6)
        .field("Ach7", &showLeader::Ach7)
        .field("Ach8", &showLeader::Ach8)
        .field("Ach9", &showLeader::Ach9)
        .field("Ach10", &showLeader::Ach10)
        .operation("Leaderboard", &showLeader::Leaderboard)
        .operation("Achievements", &showLeader::Achievements);
}

}  // namespace game
