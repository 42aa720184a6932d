/*
 * Chooses the game-services client in force and carries its results back to the game. Clients do
 * not call a completion directly: they post it with its result to a queue, which
 * deliverCompletions() empties from the frame loop. The built-in offline client follows the same
 * path and reports failure.
 */
#include "platform/services/game_services.h"

#include <deque>
#include <utility>

namespace platform::services {
namespace {

// Until the program installs its client: nobody can sign in, every report fails.
class OfflineGameServices final : public GameServices {
public:
    void activate() override { active_ = true; }
    bool isActive() const override { return active_; }
    void authenticate(Completion done) override { postCompletion(std::move(done), false); }
    bool isAuthenticated() const override { return false; }
    void reportScore(int64_t, std::string_view, Completion done) override {
        postCompletion(std::move(done), false);
    }
    void reportProgress(std::string_view, double, Completion done) override {
        postCompletion(std::move(done), false);
    }
    void showAchievements() override {}
    void showLeaderboard(std::string_view) override {}
    void signOut() override {}

private:
    bool active_ = false;
};

GameServices*& installed() {
    static GameServices* s = nullptr;
    return s;
}

std::deque<std::pair<Completion, bool>>& queue() {
    static std::deque<std::pair<Completion, bool>> q;
    return q;
}

}  // namespace

GameServices& gameServices() {
    static OfflineGameServices offline;
    return installed() ? *installed() : offline;
}

// The pointer is not owned, so the client must outlive its installation; nullptr brings the
// offline one back.
void setGameServices(GameServices* replacement) { installed() = replacement; }

void postCompletion(Completion done, bool success) {
    // An empty function is dropped here, since calling it at delivery would throw.
    if (done) queue().emplace_back(std::move(done), success);
}

void deliverCompletions() {
    // Only those posted before this delivery: a completion that posts another waits a frame.
    for (size_t n = queue().size(); n > 0 && !queue().empty(); --n) {
        // Moved out and popped before the call, so the running function does not live in a queue
        // it may change.
        auto [done, success] = std::move(queue().front());
        queue().pop_front();
        done(success);
    }
}

size_t pendingCompletions() { return queue().size(); }

}  // namespace platform::services
