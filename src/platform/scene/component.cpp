/*
 * Switches a component's enabled state, passes its routines and timers to the running scheduler,
 * and reports misuse. One flag records whether onEnable or onDisable ran last; the deactivation
 * walk in Object uses the same flag, so the two hooks alternate whichever side makes the change.
 */
#include "platform/scene/component.h"

#include "platform/scene/object.h"
#include "platform/scene/reflect.h"
#include "platform/core/log.h"
#include "platform/core/current.h"
#include "platform/time/scheduler.h"

namespace platform::scene {

Component::~Component() = default;


void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the created hook has run, or while the object is inactive, only enabled_ changes and
    // no hook runs.
    if (!created_ || !object_->activeInHierarchy()) return;
    // The flag changes before the hook runs, so an onEnable that calls setEnabled(false) still
    // gets its matching onDisable.
    if (enabled && !enabledHookState_) {
        enabledHookState_ = true;
        onEnable();
    } else if (!enabled && enabledHookState_) {
        enabledHookState_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    // remove() turns this false at once, before the queued removal is carried out.
    return enabled_ && object_ && !object_->removalPending() && object_->activeInHierarchy();
}

static time::Scheduler* scheduler() {
    time::Scheduler* s = core::Current<time::Scheduler>::get();
    if (!s) log::error("no scheduler: routines and timers need a running engine");
    return s;
}

void Component::startRoutine(time::Routine routine) {
    if (auto* s = scheduler()) s->start(*this, std::move(routine));
}

void Component::invokeRepeating(std::string_view op, float first, float period) {
    // Checking the name here reports a wrong one at the call, not when the timer is due.
    if (!type_ || !type_->operation(op)) {
        log::error(object_->path() + ": invokeRepeating of unknown operation " + std::string(op));
        return;
    }
    if (auto* s = scheduler()) s->repeat(*this, op, first, period);
}

void Component::invoke(std::string_view op, float delay) { invokeRepeating(op, delay, 0); }

void Component::cancelInvoke(std::string_view op) {
    if (auto* s = scheduler()) s->cancel(*this, op);
}

void Component::cancelInvoke() {
    if (auto* s = scheduler()) s->cancelAll(*this);
}

bool Component::callOperation(std::string_view op) {
    const OperationInfo* info = type_ ? type_->operation(op) : nullptr;
    if (!info) return false;
    info->call(*this);
    return true;
}

std::string Component::ownerPath() const { return object_ ? object_->path() : "?"; }

void Component::warnOnce(std::string_view reference, std::string_view problem) const {
    // The reference alone is the key: a different problem with the same reference is dropped too.
    for (const std::string& done : warned_)
        if (done == reference) return;
    warned_.emplace_back(reference);
    const std::string typeName = type_ ? type_->name : "component";
    log::warning(typeName + " on " + ownerPath() + ": " + std::string(reference) + " " +
                 std::string(problem));
}

}  // namespace platform::scene
