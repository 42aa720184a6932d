#pragma once
// Timed routines as C++20 coroutines.
//
//   time::Routine door::SwingShut() {
//       ...
//       co_await time::seconds(0.2f);
//       ...
//   }
//   owner.startRoutine(doorComponent->SwingShut());
//
// A routine does nothing until it is started on an owner component (Component::startRoutine).
// Its first step then runs at once; each `co_await seconds(s)` resumes it once `s` seconds of
// scaled game time have passed, in the routine pass of a later frame (never the same pass, so
// seconds(0) waits one frame). While the time scale is 0 no wait ends. The routine ends after
// its last step, or is destroyed without resuming when its owner's object is removed or the
// owner's scene unloads. Deactivating the owner's object does not end it.

#include <coroutine>
#include <exception>

namespace platform::time {

class Routine {
public:
    struct promise_type {
        double wakeAt = 0;      // scaled game time at which the next step may run
        bool waiting = false;   // set by a wait, cleared when resumed
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = other.handle_;
            other.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over (to the scheduler); this Routine is empty afterwards.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return bool(handle_); }

private:
    Handle handle_;
};

// Current scaled game time; defined by the clock (clock.cpp).
double now();

struct WaitSeconds {
    float duration;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wakeAt = now() + duration;
        h.promise().waiting = true;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time.
inline WaitSeconds seconds(float s) { return WaitSeconds{s}; }

}  // namespace platform::time
