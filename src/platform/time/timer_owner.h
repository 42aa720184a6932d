#pragma once
// What timed routines and repeating timers belong to (a scene component), as the scheduler
// sees it: something with operations to call by name and a place to name in error lines.

#include <string>
#include <string_view>

namespace platform::time {

class TimerOwner {
public:
    // Calls the registered operation `op` now; false when there is none.
    virtual bool callOperation(std::string_view op) = 0;
    // Where the owner is, for error lines ("Player/Gun").
    virtual std::string ownerPath() const = 0;

protected:
    virtual ~TimerOwner() = default;
};

}  // namespace platform::time
