#pragma once
// The game-services client: sign-in, a leaderboard and achievements. Every completion comes
// later, on the main thread, from the frame loop; never inside the call that asked for it.
// The local service (local_game_services.h) is in force unless a test installs another.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::services {

using Completion = std::function<void(bool success)>;

class GameServices {
public:
    virtual ~GameServices() = default;

    // Makes this client the active game-services platform; screens need it.
    virtual void activate() = 0;
    virtual bool isActive() const = 0;
    virtual void authenticate(Completion done) = 0;
    virtual bool isAuthenticated() const = 0;
    virtual void reportScore(int64_t score, std::string_view leaderboard, Completion done) = 0;
    virtual void reportProgress(std::string_view achievement, double percent, Completion done) = 0;
    virtual void showAchievements() = 0;
    virtual void showLeaderboard(std::string_view leaderboard) = 0;
    virtual void signOut() = 0;
};

// The client in force.
GameServices& gameServices();
// Installs `replacement` (not owned) until called again with nullptr.
void setGameServices(GameServices* replacement);

// Completions waiting for the next frame, and the frame loop's delivery of them.
void postCompletion(Completion done, bool success);
void deliverCompletions();
size_t pendingCompletions();

}  // namespace platform::services
