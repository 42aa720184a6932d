/*
 * Passes app lifecycle events on: first to the modules of the running services, if there are any,
 * then to the subscribers. One shared state holds the subscriber list and the background flag; a
 * subscription object is only an id into that list, and its destructor removes the entry.
 */
#include "platform/core/app_events.h"

#include <utility>
#include <vector>

#include "platform/core/services.h"

namespace platform::core {

namespace {

struct Subscriber {
    int id;
    AppEventSubscription::Handler handler;
};

struct AppState {
    std::vector<Subscriber> subscribers;
    int nextId = 1;
    bool background = false;
};

AppState& state() {
    static AppState s;
    return s;
}

void tellModules(AppEvent event) {
    Services* running = services();
    if (!running) return;
    for (Module* m : running->moduleList()) {
        switch (event) {
            case AppEvent::background: m->enteredBackground(); break;
            case AppEvent::foreground: m->enteredForeground(); break;
            case AppEvent::lowMemory: m->lowMemory(); break;
        }
    }
}

}  // namespace

void raiseAppEvent(AppEvent event) {
    AppState& s = state();
    if (event == AppEvent::background) {
        // The flag filters out repeats and changes before anyone is told, so inBackground()
        // already gives the new answer inside a handler.
        if (s.background) return;
        s.background = true;
    } else if (event == AppEvent::foreground) {
        if (!s.background) return;
        s.background = false;
    }
    tellModules(event);
    // A handler may subscribe or end a subscription: call the ones present now, by id.
    std::vector<int> ids;
    for (auto& sub : s.subscribers) ids.push_back(sub.id);
    // Looked up afresh each time: a subscriber ended by an earlier handler is skipped, and one
    // added meanwhile waits for the next event.
    for (int id : ids)
        for (auto& sub : s.subscribers)
            if (sub.id == id) {
                // A copy, because the handler may end its own subscription or grow the list,
                // destroying or moving the stored one while it runs.
                AppEventSubscription::Handler handler = sub.handler;
                handler(event);
                break;
            }
}

bool inBackground() { return state().background; }

void detail::forgetBackground() { state().background = false; }

AppEventSubscription::AppEventSubscription(Handler handler) : id_(state().nextId++) {
    state().subscribers.push_back({id_, std::move(handler)});
}

AppEventSubscription::~AppEventSubscription() { end(); }

AppEventSubscription::AppEventSubscription(AppEventSubscription&& other) noexcept
    : id_(std::exchange(other.id_, 0)) {}

AppEventSubscription& AppEventSubscription::operator=(AppEventSubscription&& other) noexcept {
    if (this != &other) {
        end();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void AppEventSubscription::end() {
    // 0 marks an ended or moved-from subscription; real ids start at 1.
    if (!id_) return;
    auto& subs = state().subscribers;
    for (auto it = subs.begin(); it != subs.end(); ++it)
        if (it->id == id_) {
            subs.erase(it);
            break;
        }
    id_ = 0;
}

}  // namespace platform::core
