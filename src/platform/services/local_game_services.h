#pragma once
// The desktop's own game-services client. It signs in the desktop user (their account name or
// a configured one), keeps each leaderboard's best score per player and the unlocked
// achievements with their times in its own SQLite file beside the preference store, committing
// every write, and shows its two screens as in-game panels. A damaged file is set aside and a
// fresh one started, as the store does.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/game_services.h"

namespace platform::services {

// What the screens call things: titles come from the game's content, ids from its settings.
struct ServicesCatalogue {
    struct Leaderboard {
        std::string id, title;
    };
    struct Achievement {
        std::string id, title, description;
    };
    std::vector<Leaderboard> leaderboards;
    std::vector<Achievement> achievements;
};

struct LocalServicesConfig {
    std::string file;           // the SQLite file
    std::string playerName;     // "" = the desktop account's name
    bool signInFails = false;   // for trying the offline path
};

struct LeaderboardRow {
    int rank;
    std::string player;
    int64_t score;
};

struct AchievementRow {
    std::string id;
    bool unlocked;
    int64_t unlockedAt;  // seconds since 1970, 0 while locked
};

class LocalGameServices final : public GameServices {
public:
    // Throws std::runtime_error naming the file and the reason when it cannot be used: held by
    // another connection past a second's wait, read-only, or damaged even when fresh. Only a
    // file SQLite reports damaged is set aside (set_aside.h).
    LocalGameServices(LocalServicesConfig config, ServicesCatalogue catalogue);
    ~LocalGameServices() override;

    void activate() override { active_ = true; }
    bool isActive() const override { return active_; }
    void authenticate(Completion done) override;
    bool isAuthenticated() const override { return *signedIn_; }
    void reportScore(int64_t score, std::string_view leaderboard, Completion done) override;
    void reportProgress(std::string_view achievement, double percent, Completion done) override;
    void showAchievements() override;
    void showLeaderboard(std::string_view leaderboard) override;
    void signOut() override { *signedIn_ = false; }

    const std::string& playerName() const { return player_; }
    // Best first; ties by who got there first.
    std::vector<LeaderboardRow> leaderboard(std::string_view id) const;
    std::vector<AchievementRow> achievements() const;  // in catalogue order

private:
    struct Db;
    std::unique_ptr<Db> db_;
    LocalServicesConfig config_;
    ServicesCatalogue catalogue_;
    std::string player_;
    bool active_ = false;
    // Shared with a sign-in still on its way, which may land after this client is gone.
    std::shared_ptr<bool> signedIn_ = std::make_shared<bool>(false);
};

// The desktop account's name ($USER, else the password database, else "player").
std::string desktopAccountName();

}  // namespace platform::services
