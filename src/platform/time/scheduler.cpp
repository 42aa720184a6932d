/*
 * Keeps routines and timers in reusable slots, and their due times in a queue that names a slot by
 * index and generation. Starting a routine or a timer takes a slot; run() drains what is due, then
 * steps or fires each entry, which queues it again or releases its slot. A release leaves the
 * queue entry behind, to be skipped later because its generation no longer matches.
 */
#include "platform/time/scheduler.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/time/clock.h"

namespace platform::time {

namespace {
// Timers may come due in the frame that scheduled them.
constexpr long kAnyFrame = -1;
}  // namespace

Scheduler::~Scheduler() { clear(); }

uint32_t Scheduler::allocate() {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].live = true;
    return slot;
}

void Scheduler::release(uint32_t slot) {
    Entry& e = slots_[slot];
    if (!e.live) return;
    if (e.routine) {
        e.routine.destroy();
        e.routine = {};
        --liveRoutines_;
    } else {
        --liveTimers_;
    }
    e.op.clear();
    e.owner = nullptr;
    e.live = false;
    // Makes queue entries still naming this slot stale, even once the slot is live again for
    // something else.
    ++e.generation;
    freeSlots_.push_back(slot);
}

// A routine's wait is stamped with the current frame so that run() can hold it over; kAnyFrame
// equals no frame count, so timers are not held.
void Scheduler::push(uint32_t slot, double time) {
    long frame = slots_[slot].routine ? frameCount() : kAnyFrame;
    queue_.push(Due{time, order_++, slot, slots_[slot].generation, frame});
}

static void reportFailure(TimerOwner* owner, std::exception_ptr error) {
    std::string what = "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string where = owner ? owner->ownerPath() : "?";
    log::error("routine on " + where + " failed: " + what);
}

void Scheduler::step(uint32_t slot) {
    Routine::Handle h = slots_[slot].routine;
    // Cleared first, so that a true flag after resume() means the step made a new wait.
    h.promise().waiting = false;
    h.resume();
    // The slot vector may have grown during the step; index again.
    Entry& e = slots_[slot];
    if (h.promise().error) {
        reportFailure(e.owner, h.promise().error);
        release(slot);
    } else if (h.done() || !h.promise().waiting) {
        // The final suspend keeps a finished coroutine's frame alive, so it must be destroyed
        // here.
        release(slot);
    } else {
        push(slot, h.promise().wakeAt);
    }
}

void Scheduler::start(TimerOwner& owner, Routine routine) {
    if (!routine.valid()) return;
    uint32_t slot = allocate();
    slots_[slot].owner = &owner;
    slots_[slot].routine = routine.release();
    ++liveRoutines_;
    step(slot);
}

// The same operation may be scheduled twice: each call makes its own timer, and cancel() ends them
// all.
void Scheduler::repeat(TimerOwner& owner, std::string_view op, float first, float period) {
    uint32_t slot = allocate();
    Entry& e = slots_[slot];
    e.owner = &owner;
    e.op = std::string(op);
    e.period = period;
    ++liveTimers_;
    push(slot, now() + first);
}

void Scheduler::fire(uint32_t slot, double dueTime) {
    Entry& e = slots_[slot];
    TimerOwner* owner = e.owner;
    // Copied because the call may cancel this timer, which clears e.op, or add others, which can
    // move the slots.
    std::string op = e.op;
    uint32_t generation = e.generation;
    if (!owner->callOperation(op)) {
        log::error("timer on " + owner->ownerPath() + ": no operation named " + op);
        release(slot);
        return;
    }
    Entry& after = slots_[slot];
    if (!after.live || after.generation != generation) return;  // cancelled during the call
    // Counting from the due time avoids drift: due at 1.0 with period 0.5 but fired at 1.03, it is
    // next due at 1.5.
    if (after.period > 0)
        push(slot, dueTime + after.period);
    else
        release(slot);
}

void Scheduler::cancel(TimerOwner& owner, std::string_view op) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Entry& e = slots_[i];
        if (e.live && !e.routine && e.owner == &owner && e.op == op) release(i);
    }
}

void Scheduler::cancelAll(TimerOwner& owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        Entry& e = slots_[i];
        if (e.live && !e.routine && e.owner == &owner) release(i);
    }
}

void Scheduler::endOwner(TimerOwner& owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].live && slots_[i].owner == &owner) release(i);
}

void Scheduler::clear() {
    // The slots remain, with new generations, so a timer's operation may call this during run():
    // what is left of the pass is skipped.
    for (uint32_t i = 0; i < slots_.size(); ++i) release(i);
    queue_ = {};
}

void Scheduler::run(double time) {
    ++pass_;
    duePass_.clear();
    long frame = frameCount();
    while (!queue_.empty() && queue_.top().time <= time) {
        (queue_.top().frame == frame ? notYet_ : duePass_).push_back(queue_.top());
        queue_.pop();
    }
    // Put back only after the loop, which would otherwise pop the same entries for ever.
    for (const Due& due : notYet_) queue_.push(due);
    notYet_.clear();
    for (const Due& due : duePass_) {
        if (due.slot >= slots_.size()) continue;
        Entry& e = slots_[due.slot];
        if (!e.live || e.generation != due.generation) continue;
        if (e.routine)
            step(due.slot);
        else
            fire(due.slot, due.time);
    }
}

}  // namespace platform::time
