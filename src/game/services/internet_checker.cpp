/*
 * Settles the connection question in two stages and stores the verdict as 1 or 0. start() answers
 * no at once on an unsuitable network; otherwise it sends a ping whose result frame() picks up. A
 * non-null ping means the answer is still pending, and until it comes the value stored earlier
 * stays in force.
 */
#include "game/services/internet_checker.h"

#include "game/base/game_settings.h"
#include "game/base/progress_keys.h"
#include "platform/store/prefs.h"
#include "platform/time/clock.h"

namespace game {

using platform::services::Reachability;

void InternetChecker::start() {
    pingAddress = gameSettings().network.pingAddress;
    auto& network = platform::services::network();
    const Reachability reach = network.reachability(pingAddress);
    const bool online = reach == Reachability::localNetwork ||
                        (allowCarrierDataNetwork && reach == Reachability::carrierData);
    if (!online) {
        InternetIsNotAvailable();
        return;
    }
    ping = network.ping(pingAddress);
    pingStartTime = float(platform::time::now());
}

void InternetChecker::frame() {
    if (!ping) return;
    // The answer is looked at before the clock, so one that has finished by a slow frame counts
    // even after waitingTime has passed.
    if (ping->finished()) {
        // A negative round trip counts as a failure; 0 ms is still an answer.
        if (ping->roundTripMs() >= 0)
            InternetAvailable();
        else
            InternetIsNotAvailable();
        ping.reset();
        return;
    }
    if (float(platform::time::now()) - pingStartTime < waitingTime) return;
    // Late: the request is abandoned, not waited for.
    InternetIsNotAvailable();
    ping.reset();
}

void InternetChecker::InternetAvailable() { platform::store::setInt(ProgressKeys::internetOn, 1); }

void InternetChecker::InternetIsNotAvailable() {
    platform::store::setInt(ProgressKeys::internetOn, 0);
}

void InternetChecker::describe(platform::scene::TypeBuilder<InternetChecker>& t) {
    t.field("pingStartTime", &InternetChecker::pingStartTime)
        .operation("InternetAvailable", &InternetChecker::InternetAvailable)
        .operation("InternetIsNotAvailable", &InternetChecker::InternetIsNotAvailable);
}

}  // namespace game
