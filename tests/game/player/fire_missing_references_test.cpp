// A scene reference the weapon needs and the scene left empty: play goes on without it, and
// one warning names the component, the object's path and the reference, however often the
// reference is needed.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/player/fire.h"
#include "platform/store/log_capture.h"
#include "player_range.h"

namespace {

using platform::testing::linesWith;

using testing_support::PlayerRange;

struct MissingCase {
    const char* reference;
    // Hands back the weapon's own member, not a copy, so the test can empty it in place.
    std::function<platform::scene::ObjectRef&(game::fire&)> field;
    // Needs the reference more than once.
    std::function<void(PlayerRange&)> play;
};

// Holding the button for a second fires three bullets, due at 0.0001, 0.3501 and 0.7001 s, so
// whatever a bullet needs is needed three times over.
void shootABurst(PlayerRange& range) {
    range.weapon().shootButtonDown();
    range.game().stepSeconds(1.0f);
    range.weapon().shootButtonUp();
}

class MissingReference : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingReference, IsReportedOnceWithThePathAndPlayGoesOn) {
    const MissingCase& c = GetParam();
    PlayerRange range;
    range.load();
    // Emptied after the load, so the scene starts whole and the gap is met during play.
    c.field(range.weapon()) = platform::scene::ObjectRef();
    testing_support::TempFolder logs;
    // Declared outside the block because the text must outlive the capture, which ends with the
    // block.
    std::string log;
    {
        platform::testing::LogCapture capture(logs);
        c.play(range);
        log = capture.text();
    }
    // Counts warnings about anything at all, so an extra one on another subject fails the case
    // just as a repeat would.
    EXPECT_EQ(linesWith(log, "[warning]"), 1) << log;
    EXPECT_EQ(
        linesWith(log, "fire on Player/Head/Camera: " + std::string(c.reference) + " is missing"),
        1)
        << log;
}

INSTANTIATE_TEST_SUITE_P(
    HudAndMenu, MissingReference,
    ::testing::Values(
        MissingCase{"ammoUItext", [](game::fire& f) -> auto& { return f.ammoUItext;
}  // namespace
, shootABurst
}
, MissingCase{"ani", [](game::fire& f) -> auto& {return f.ani;
}
, shootABurst
}
, MissingCase{"healthUItext", [](game::fire& f) -> auto& {return f.healthUItext;
}
, [](PlayerRange& range) {
    // Two hits, so a warning given per hit would be counted twice.
    range.weapon().playerHit();
    range.weapon().playerHit();
}
}
, MissingCase{"MainMenu", [](game::fire& f) -> auto& {return f.MainMenu;
}
, [](PlayerRange& range) {
    range.weapon().Pause();
    range.weapon().ExitMenu();
    range.weapon().Pause();
}
}
, MissingCase{"ratskilledText", [](game::fire& f) -> auto& {return f.ratskilledText;
}
, [](PlayerRange& range) {
    game::fire& weapon = range.weapon();
    // Called directly with null as the second argument, so no fighter has to be placed and shot.
    weapon.countKill(weapon, nullptr);
    weapon.countKill(weapon, nullptr);
}
}),
    [](const auto& info) {
    return std::string(info.param.reference); });

}  // namespace
