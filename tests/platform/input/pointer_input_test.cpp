// Mouse and finger pointers reaching UI buttons through the event system's pointer target.

#include "platform/input/pointer_input.h"

#include <gtest/gtest.h>

#include "harness/engine_fixture.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_test_scene.h"

namespace {

using namespace platform;
using testing_support::ButtonCounter;
using testing_support::screenCentre;

// Drives PointerInput directly, without SDL events or frames: each call reaches the event system
// at once, so the button counters can be checked right after it.
class PointerInputTest : public testing_support::EngineFixture {
protected:
    PointerInputTest() {
        ui::EventSystem::reset();
        hud = testing_support::addCanvas(scene(), "HUD");
        fire = testing_support::addButton(scene(), hud, "Fire", {200, 200});
        jump = testing_support::addButton(scene(), hud, "Jump", {600, 200});
    }
    // Runs before the base fixture is destroyed, so the event system lets go of buttons a test
    // left held before the base goes away.
    ~PointerInputTest() override { ui::EventSystem::reset(); }
    Vec2 at(ButtonCounter* b, Vec2 offset = {}) { return screenCentre(b->object()) + offset; }

    scene::Object* hud;
    ButtonCounter *fire, *jump;
    // Initialised before the constructor body, so the target is obtained ahead of the reset there
    // and has to stay usable after it.
    input::PointerInput pointers{ui::EventSystem::pointerTarget()};
};

TEST_F(PointerInputTest, MousePressDragAndReleaseOverTheButtonClicksIt) {
    EXPECT_TRUE(pointers.mouseDown(at(fire)));
    EXPECT_EQ(fire->presses, 1);
    // A drag of a few pixels stays on the button, so the hold survives and the release still
    // counts as a click.
    pointers.mouseMove(at(fire, {10, 5}));
    EXPECT_EQ(ui::EventSystem::held(input::PointerInput::kMousePointer), &fire->object());
    pointers.mouseUp(at(fire, {10, 5}));
    EXPECT_EQ(fire->releases, 1);
    EXPECT_EQ(fire->clicks, 1);
}

TEST_F(PointerInputTest, ReleasingAwayFromTheButtonReleasesWithoutClicking) {
    pointers.mouseDown(at(fire));
    pointers.mouseMove(at(fire, {300, 0}));
    // The release goes to the button that was pressed, wherever the pointer is by then; a click
    // also needs the pointer to be over that button.
    pointers.mouseUp(at(fire, {300, 0}));
    EXPECT_EQ(fire->releases, 1);
    EXPECT_EQ(fire->clicks, 0);
    EXPECT_EQ(jump->presses, 0);
}

TEST_F(PointerInputTest, NonInteractableButtonCallsNothing) {
    // Switched off before the press, so the press itself has to be refused, not just the click.
    fire->object().getComponent<ui::Button>()->interactable = false;
    pointers.mouseDown(at(fire));
    pointers.mouseUp(at(fire));
    EXPECT_EQ(fire->presses + fire->releases + fire->clicks, 0);
}

TEST_F(PointerInputTest, PressOnEmptySpaceIsNotTakenByTheUi) {
    EXPECT_FALSE(pointers.mouseDown({1000, 100}));
    // A finger gets a pointer id even when the UI does not take it: finger 7 is the first one
    // down, so it becomes pointer 0.
    auto touch = pointers.fingerDown(7, {1000, 100});
    EXPECT_FALSE(touch.takenByUi);
    EXPECT_EQ(touch.pointerId, 0);
}

TEST_F(PointerInputTest, TwoFingersHoldTwoButtonsAtOnce) {
    auto first = pointers.fingerDown(111, at(fire));
    auto second = pointers.fingerDown(222, at(jump));
    EXPECT_TRUE(first.takenByUi);
    EXPECT_TRUE(second.takenByUi);
    // Holds are stored per pointer id, so two fingers sharing an id would overwrite each other's
    // button.
    EXPECT_NE(first.pointerId, second.pointerId);
    EXPECT_EQ(ui::EventSystem::held(first.pointerId), &fire->object());
    EXPECT_EQ(ui::EventSystem::held(second.pointerId), &jump->object());

    pointers.fingerMove(111, at(fire, {4, 4}));
    pointers.fingerUp(111, at(fire, {4, 4}));
    EXPECT_EQ(fire->clicks, 1);
    EXPECT_EQ(jump->releases, 0) << "the other finger still holds its button";
    EXPECT_EQ(ui::EventSystem::held(second.pointerId), &jump->object());
    pointers.fingerUp(222, at(jump));
    EXPECT_EQ(jump->clicks, 1);
}

TEST_F(PointerInputTest, MouseAndFingerHoldDifferentButtons) {
    pointers.mouseDown(at(fire));
    pointers.fingerDown(5, at(jump));
    pointers.fingerUp(5, at(jump));
    EXPECT_EQ(jump->clicks, 1);
    // The mouse has an id of its own, so the finger's press and lift leave its hold alone. The
    // mouse is never released here; the fixture's destructor clears the hold.
    EXPECT_EQ(ui::EventSystem::held(input::PointerInput::kMousePointer), &fire->object());
}

// Ids are reused from the lowest free one: fingers 1 and 2 get 0 and 1, lifting finger 1 frees 0,
// and finger 3 takes 0 while 1 is still in use.
TEST_F(PointerInputTest, LiftedFingerFreesItsPointerIdForTheNext) {
    auto a = pointers.fingerDown(1, {1000, 100});
    auto b = pointers.fingerDown(2, {1000, 120});
    pointers.fingerUp(1, {1000, 100});
    auto c = pointers.fingerDown(3, {1000, 140});
    EXPECT_EQ(a.pointerId, 0);
    EXPECT_EQ(b.pointerId, 1);
    EXPECT_EQ(c.pointerId, 0);
}

TEST_F(PointerInputTest, UnknownFingerMovesAndLiftsAreIgnored) {
    // A pointer id of -1 means that no finger with this id is down. The position is over Fire, so
    // a wrongly accepted event would show in its counters.
    EXPECT_EQ(pointers.fingerMove(99, at(fire)).pointerId, -1);
    EXPECT_EQ(pointers.fingerUp(99, at(fire)).pointerId, -1);
    EXPECT_EQ(fire->presses + fire->releases + fire->clicks, 0);
}

TEST_F(PointerInputTest, LosingFocusReleasesHeldButtonsWithoutClicks) {
    pointers.mouseDown(at(fire));
    pointers.fingerDown(1, at(jump));
    // Both pointers are still over their buttons, so an ordinary lift would click; releaseAll()
    // must send the releases without the clicks.
    pointers.releaseAll();
    EXPECT_EQ(fire->releases, 1);
    EXPECT_EQ(jump->releases, 1);
    EXPECT_EQ(fire->clicks + jump->clicks, 0);
    EXPECT_EQ(ui::EventSystem::held(0), nullptr);
}

}  // namespace
