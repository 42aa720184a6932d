// Keys and buttons pressing UI controls through the event system, as fingers would.

#include "platform/input/bindings.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "harness/engine_fixture.h"
#include "platform/input/input.h"
#include "platform/input/pointer_input.h"
#include "platform/input/pointer_target.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;
using testing_support::ButtonCounter;

// Presses controls through named keys and gamepad buttons and counts what arrives. The fixture
// builds a canvas with two buttons and binds names to their paths, so a name change travels from
// the bindings through the event system to a button's counters. The later tests replace the event
// system with a spy that records the calls, which shows the pointer ids and the calls that are
// held back. The event system is shared between tests and is therefore reset before and after each
// fixture.
class BindingsTest : public testing_support::EngineFixture {
protected:
    BindingsTest() {
        ui::EventSystem::reset();
        hud = testing_support::addCanvas(scene(), "HUD");
        fire = testing_support::addButton(scene(), hud, "Fire", {200, 200});
        jump = testing_support::addButton(scene(), hud, "Jump", {600, 200});
    }
    ~BindingsTest() override { ui::EventSystem::reset(); }

    scene::Object* hud;
    ButtonCounter *fire, *jump;
    // Member initialisers run before the constructor body, so the target is fetched before the
    // reset there and has to stay valid across it. The third path names no control on purpose.
    input::Bindings bindings{ui::EventSystem::pointerTarget(),
                             {{"mouse_left", "HUD/Fire"}, {"Space", "HUD/Jump"}, {"X", "HUD/Missing"}}};
};

TEST_F(BindingsTest, PressingTheKeyPressesTheControlAndReleasingClicksIt) {
    EXPECT_TRUE(bindings.changed("mouse_left", true));
    EXPECT_EQ(fire->presses, 1);
    EXPECT_EQ(fire->clicks, 0);
    EXPECT_TRUE(bindings.changed("mouse_left", false));
    EXPECT_EQ(fire->releases, 1);
    EXPECT_EQ(fire->clicks, 1);
}

TEST_F(BindingsTest, RepeatedDownWhileHeldPressesOnce) {
    bindings.changed("Space", true);
    // The second down finds the name already held and the second up finds it released, so neither
    // reaches the button.
    bindings.changed("Space", true);
    bindings.changed("Space", false);
    bindings.changed("Space", false);
    EXPECT_EQ(jump->presses, 1);
    EXPECT_EQ(jump->clicks, 1);
}

TEST_F(BindingsTest, KeyHeldControlStaysHeldWhileAFingerPressesAnother) {
    input::PointerInput pointers{ui::EventSystem::pointerTarget()};
    bindings.changed("mouse_left", true);
    // The finger presses as pointer 3 while the key holds its control under an id of its own, so
    // lifting the finger must not release the other button.
    pointers.fingerDown(3, testing_support::screenCentre(jump->object()));
    pointers.fingerUp(3, testing_support::screenCentre(jump->object()));
    EXPECT_EQ(jump->clicks, 1);
    EXPECT_EQ(fire->releases, 0);
    bindings.changed("mouse_left", false);
    EXPECT_EQ(fire->clicks, 1);
}

// A settings screen holds the bindings: keys press nothing then, but a press made before lets go.
TEST_F(BindingsTest, HeldBindingsPressNothingYetLetGoOfEarlierPresses) {
    bindings.changed("mouse_left", true);
    // This switch is a free function, not a member of the bindings under test, so it is turned off
    // again below before the last press.
    input::holdBindings(true);
    EXPECT_TRUE(bindings.changed("Space", true)) << "the name is still bound";
    // The down was held back, so this up has nothing to release and causes no click.
    bindings.changed("Space", false);
    bindings.changed("mouse_left", false);
    input::holdBindings(false);
    EXPECT_EQ(jump->presses, 0);
    EXPECT_EQ(jump->clicks, 0);
    EXPECT_EQ(fire->clicks, 1);
    bindings.changed("Space", true);
    EXPECT_EQ(jump->presses, 1);
}

TEST_F(BindingsTest, GamepadButtonsStandInForTheirKeys) {
    // Neither gamepad name is in the fixture's list. The trigger is looked up as mouse_left and
    // gamepad_a as Space, and the path lookup follows the same substitution.
    bindings.changed("gamepad_right_trigger", true);
    bindings.changed("gamepad_a", true);
    EXPECT_EQ(fire->presses, 1);
    EXPECT_EQ(jump->presses, 1);
    EXPECT_EQ(bindings.pathFor("gamepad_right_trigger"), "HUD/Fire");
}

TEST_F(BindingsTest, UnboundNamesAreNotTaken) {
    // The result tells whether the name is bound, not whether a control took the press: X, bound
    // to a missing control, gives true, while Q gives false.
    EXPECT_FALSE(bindings.changed("Q", true));
    EXPECT_EQ(bindings.pathFor("Q"), "");
}

struct UnusableControl {
    const char* name;
    // A plain function pointer is enough because the lambdas in the cases capture nothing.
    void (*breakIt)(ButtonCounter& fire);
};

// GoogleTest finds this by overload and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const UnusableControl& c, std::ostream* os) { *os << c.name; }

class BindingsToUnusableControls : public BindingsTest, public ::testing::WithParamInterface<UnusableControl> {};

TEST_P(BindingsToUnusableControls, PressDoesNothingAndBreaksNothing) {
    // The control is spoilt after the bindings were made. The renamed case thus shows that the
    // path is looked up at the press and not kept from the start.
    GetParam().breakIt(*fire);
    EXPECT_TRUE(bindings.changed("mouse_left", true));
    EXPECT_TRUE(bindings.changed("mouse_left", false));
    EXPECT_EQ(fire->presses + fire->clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingsToUnusableControls,
    ::testing::Values(
        UnusableControl{"Inactive", [](ButtonCounter& b) { b.object().setActive(false); }},
        UnusableControl{"NotInteractable",
                        [](ButtonCounter& b) { b.object().getComponent<ui::Button>()->interactable = false; }},
        UnusableControl{"Renamed", [](ButtonCounter& b) { b.object().setName("Gone"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingsTest, MissingControlPathIsHarmless) {
    EXPECT_TRUE(bindings.changed("X", true));
    EXPECT_TRUE(bindings.changed("X", false));
}

TEST_F(BindingsTest, ReleaseAllLetsGoWithoutClicking) {
    bindings.changed("mouse_left", true);
    // The button sees a release but no click, unlike a key going up. The name is no longer held
    // afterwards, so the real key up below changes nothing.
    bindings.releaseAll();
    EXPECT_EQ(fire->releases, 1);
    EXPECT_EQ(fire->clicks, 0);
    bindings.changed("mouse_left", false);
    EXPECT_EQ(fire->releases, 1);
}

// What bindings send to the controls, without a UI: one line per call.
struct TargetSpy : input::PointerTarget {
    std::vector<std::string> calls;
    // The answer given to presses and pointer downs. Set to false, it plays a target that refuses
    // them.
    bool takes = true;
    bool pointerDown(Vec2, int id) override { return log("down " + std::to_string(id)); }
    void pointerMove(Vec2, int id) override { log("move " + std::to_string(id)); }
    void pointerUp(Vec2, int id) override { log("up " + std::to_string(id)); }
    bool pressControl(std::string_view path, int id) override {
        return log("press " + std::string(path) + " " + std::to_string(id));
    }
    void release(int id, bool over) override { log("release " + std::to_string(id) + (over ? " over" : " away")); }
    // Records the line even when the press is refused, so the tests can tell a refused call from
    // one never made.
    bool log(std::string line) {
        calls.push_back(std::move(line));
        return takes;
    }
};

TEST(BindingsTarget, EachBoundNameHoldsItsControlAsItsOwnPointer) {
    TargetSpy spy;
    // Two names share one control. Each press gets its own id, 1000 and then 1001, so releasing
    // one name does not let go of the other.
    input::Bindings bindings(spy, {{"mouse_left", "HUD/Fire"}, {"F", "HUD/Fire"}});
    bindings.changed("mouse_left", true);
    bindings.changed("F", true);
    bindings.changed("mouse_left", false);
    bindings.changed("F", false);
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"press HUD/Fire 1000", "press HUD/Fire 1001",
                                                   "release 1000 over", "release 1001 over"}));
}

TEST(BindingsTarget, ARefusedPressIsNotHeldSoItsUpSendsNothing) {
    TargetSpy spy;
    spy.takes = false;
    input::Bindings bindings(spy, {{"Space", "HUD/Jump"}});
    bindings.changed("Space", true);
    bindings.changed("Space", false);
    bindings.releaseAll();
    // Neither the key up nor the general release adds a line, since a refused press was never
    // stored as held.
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"press HUD/Jump 1000"}));
}

TEST(BindingsTarget, ForgottenPressesAreNotReleasedLater) {
    TargetSpy spy;
    input::Bindings bindings(spy, {{"Space", "HUD/Jump"}});
    bindings.changed("Space", true);
    // Drops the held press without telling the target, whereas releasing everything would send a
    // release. The up and the general release that follow then find nothing.
    bindings.forgetHeld();
    bindings.changed("Space", false);
    bindings.releaseAll();
    EXPECT_EQ(spy.calls, (std::vector<std::string>{"press HUD/Jump 1000"}));
}

}  // namespace
