/*
 * Pointer events drive everything here: down and drag pass through mapPointer, which stores
 * InputDirection and then moves the knob to match, while up clears the direction and recentres the
 * knob. The step timer runs from down to up, independent of how far the knob is deflected. Each
 * tick asks the walker for its current ground, so the sound changes with the surface during one
 * long press.
 */
#include "game/player/selector_movement.h"

#include "game/player/fps_walker_enhanced.h"
#include "platform/random/random.h"
#include "platform/scene/object.h"
#include "platform/ui/rect_transform.h"

namespace game {

using platform::Vec2;
using platform::Vec3;
using platform::ui::RectTransform;

namespace {
// Each pair is a start index and a count into FStepSounds, so reordering the clips means changing
// these as well.
constexpr int kFirstGrassStep = 0, kGrassSteps = 2;
constexpr int kFirstConcreteStep = 2, kConcreteSteps = 4;
constexpr int kGrass = 0, kConcrete = 1;
}  // namespace

void SelectorMovement::start() {
    jsContainer.reset(object().getComponent<platform::ui::Image>());
    auto* knob = object().child(0);
    joystick.reset(knob ? knob->getComponent<platform::ui::Image>() : nullptr);
    InputDirection = {};
}

void SelectorMovement::pointerDown(const platform::ui::PointerEvent& e) {
    // The first step waits one full period, so a tap shorter than 0.55 seconds is silent. The
    // timer finds the method by the name given here, which has to stay in step with the method's
    // own.
    invokeRepeating("footStepSound", kStepPeriod, kStepPeriod);
    mapPointer(e.position);
}

void SelectorMovement::drag(const platform::ui::PointerEvent& e) { mapPointer(e.position); }

void SelectorMovement::pointerUp(const platform::ui::PointerEvent&) {
    // Ends the step timer; without this, footsteps would go on after the finger lifts.
    cancelInvoke();
    InputDirection = {};
    placeKnob();
}

Vec2 SelectorMovement::containerSize() const {
    auto* rect = jsContainer ? jsContainer->object().getComponent<RectTransform>() : nullptr;
    return rect ? rect->size() : Vec2{};
}

void SelectorMovement::mapPointer(Vec2 screen) {
    auto* rect = jsContainer ? jsContainer->object().getComponent<RectTransform>() : nullptr;
    Vec2 local;
    // On failure the last direction stays in force, so the walker keeps its course.
    if (!rect || !rect->screenPointToLocal(screen, local)) return;
    Vec2 size = rect->size();
    // Guards the divisions below, and the negated form also turns away a size that is not a
    // number.
    if (!(size.x > 0) || !(size.y > 0)) return;
    float px = local.x / size.x, py = local.y / size.y;
    Vec3 direction{px, py, py};
    // The forward share counts twice in the length. A point at (0, 0.8) has length 1.13 and
    // shrinks to (0, 0.71, 0.71), while (0.8, 0) keeps its 0.8.
    if (direction.length() > 1) direction = direction.normalized();
    InputDirection = direction;
    placeKnob();
}

void SelectorMovement::placeKnob() {
    if (!joystick) return;
    auto* knob = joystick->object().getComponent<RectTransform>();
    if (!knob) return;
    Vec2 size = containerSize();
    // A deflection of 1 moves the knob half the container's size: at width 200, x = 0.5 puts it 50
    // units from its anchor.
    knob->anchoredPosition = {InputDirection.x * size.x * 0.5f, InputDirection.y * size.y * 0.5f};
}

void SelectorMovement::footStepSound() {
    auto* walker = playerFPS ? playerFPS->getComponent<FPSWalkerEnhanced>() : nullptr;
    if (!walker || !FStepSource) return;
    int first = 0, count = 0;
    if (walker->groundNumber == kGrass) {
        first = kFirstGrassStep;
        count = kGrassSteps;
    } else if (walker->groundNumber == kConcrete) {
        first = kFirstConcreteStep;
        count = kConcreteSteps;
    } else {
        return;
    }
    // For concrete the bounds passed are 2 and 2 + 4 = 6.
    int index = platform::random::range(first, first + count);
    float volume = platform::random::range(kMinStepVolume, kMaxStepVolume);
    // A clip list too short for the index gives silence, and the cast makes a negative index huge,
    // so one comparison covers both ends.
    if (size_t(index) >= FStepSounds.size()) return;
    FStepSource->playOneShot(FStepSounds[size_t(index)], volume);
}

void SelectorMovement::describe(platform::scene::TypeBuilder<SelectorMovement>& t) {
    t.internal("jsContainer", &SelectorMovement::jsContainer)
        .internal("joystick", &SelectorMovement::joystick)
        .internal("InputDirection", &SelectorMovement::InputDirection)
        .field("FStepSource", &SelectorMovement::FStepSource)
        .field("FStepSounds", &SelectorMovement::FStepSounds)
        .field("playerFPS", &SelectorMovement::playerFPS)
        .operation("footStepSound", &SelectorMovement::footStepSound);
}

}  // namespace game
