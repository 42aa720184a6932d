#pragma once
// Runs timed routines and repeating timers once per frame, after the frame hooks.
//
// Both are kept in one queue ordered by due time, so a frame with thousands of waiting routines
// costs only the ones that are due. Entries belong to an owner component; ending the owner
// (object removal, scene unload) destroys its routines without resuming them.

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/routine.h"
#include "platform/time/timer_owner.h"

namespace platform::time {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the first step now; queues the routine if it waits.
    void start(TimerOwner& owner, Routine routine);
    // Calls owner's operation `op` at now + first, then every `period` (period <= 0: once).
    void repeat(TimerOwner& owner, std::string_view op, float first, float period);
    void cancel(TimerOwner& owner, std::string_view op);
    void cancelAll(TimerOwner& owner);
    // Destroys every routine and timer of this owner (its object is being removed).
    void endOwner(TimerOwner& owner);
    // Destroys everything (scene unload: kept objects' entries are ended by endOwner instead).
    void clear();

    // Resumes every routine and calls every timer due at `time`. Entries added or re-queued
    // during this pass wait for the next one.
    void run(double time);

    size_t routineCount() const { return liveRoutines_; }
    size_t timerCount() const { return liveTimers_; }

private:
    struct Entry {
        TimerOwner* owner = nullptr;
        Routine::Handle routine;  // empty for a timer
        std::string op;           // timer's operation
        float period = 0;
        uint32_t generation = 0;
        bool live = false;
    };
    struct Due {
        double time;
        uint64_t order;  // FIFO among equal times
        uint32_t slot;
        uint32_t generation;
        long frame;  // a routine's wait made in this frame ends in a later one
        bool operator>(const Due& o) const {
            return time != o.time ? time > o.time : order > o.order;
        }
    };

    uint32_t allocate();
    void release(uint32_t slot);
    void push(uint32_t slot, double time);
    void step(uint32_t slot);
    void fire(uint32_t slot, double dueTime);

    std::vector<Entry> slots_;
    std::vector<uint32_t> freeSlots_;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> queue_;
    std::vector<Due> duePass_;
    std::vector<Due> notYet_;
    uint64_t order_ = 0;
    uint64_t pass_ = 0;
    size_t liveRoutines_ = 0, liveTimers_ = 0;
};

}  // namespace platform::time
