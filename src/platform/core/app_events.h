#pragma once
// What the operating system tells a running app about its life: it is going to the background
// (a phone's home button, an incoming call, the window losing the focus or being minimised),
// it is back, or memory is short. The window's event pump raises these; every module of the
// running engine hears them first (core/module.h), then every subscriber, in the order they
// subscribed. The game subscribes to open its own menu; the platform knows nothing of it.

#include <functional>

namespace platform::core {

enum class AppEvent {
    background,  // raised once per stay in the background, however many causes arrive
    foreground,  // raised once when the app comes back from the background
    lowMemory,   // free what can be rebuilt
};

// Sends the event to the running engine's modules, then to the subscribers. Raising background
// while already there (focus loss, then minimise) does nothing, nor foreground while in front.
void raiseAppEvent(AppEvent event);
// True between a background event and the next foreground event.
bool inBackground();

// Hears every app event while it lives; movable, ends on destruction.
class AppEventSubscription {
public:
    using Handler = std::function<void(AppEvent)>;
    AppEventSubscription() = default;
    explicit AppEventSubscription(Handler handler);
    ~AppEventSubscription();
    AppEventSubscription(AppEventSubscription&& other) noexcept;
    AppEventSubscription& operator=(AppEventSubscription&& other) noexcept;
    AppEventSubscription(const AppEventSubscription&) = delete;
    AppEventSubscription& operator=(const AppEventSubscription&) = delete;

private:
    void end();
    int id_ = 0;
};

namespace detail {
// A new engine starts in front (core::Services calls this).
void forgetBackground();
}  // namespace detail

}  // namespace platform::core
