#include "platform/services/local_game_services.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <variant>

#include "platform/core/log.h"
#include "platform/services/services_panel.h"

namespace fs = std::filesystem;

namespace platform::services {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY(leaderboard, player));"
    "CREATE TABLE IF NOT EXISTS achievements(player TEXT NOT NULL, id TEXT NOT NULL,"
    " unlocked INTEGER NOT NULL, PRIMARY KEY(player, id));";

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

std::string dateText(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

}  // namespace

struct LocalGameServices::Db {
    sqlite3* handle = nullptr;
    ~Db() { sqlite3_close(handle); }

    bool run(const char* sql) const { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // A file that is not a database, or fails its check, is kept aside; never deleted.
    static std::unique_ptr<Db> open(const std::string& path) {
        std::error_code ignored;
        if (auto folder = fs::path(path).parent_path(); !folder.empty()) fs::create_directories(folder, ignored);
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto db = std::make_unique<Db>();
            if (sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) != SQLITE_OK)
                break;
            sqlite3_busy_timeout(db->handle, 1000);
            if (db->healthy() && db->run("PRAGMA journal_mode=WAL") &&
                db->run("PRAGMA synchronous=NORMAL") && db->run(kSchema))
                return db;
            db.reset();
            setAside(path);
        }
        throw std::runtime_error("cannot open the game-services file " + path);
    }

    bool healthy() const {
        sqlite3_stmt* check = nullptr;
        bool ok = sqlite3_prepare_v2(handle, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
                  sqlite3_step(check) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        sqlite3_finalize(check);
        return ok;
    }

    static void setAside(const std::string& path) {
        const std::string aside = path + ".damaged-" + utcStamp();
        std::error_code error;
        fs::rename(path, aside, error);
        for (const char* suffix : {"-wal", "-shm"})
            if (fs::exists(path + suffix, error)) fs::rename(path + suffix, aside + suffix, error);
        log::warning("game services: " + path + " is damaged; kept it as " + aside +
                     " and started a fresh one");
    }

    using Value = std::variant<std::string, int64_t>;
    bool write(const char* sql, std::initializer_list<Value> values) const {
        sqlite3_stmt* s = nullptr;
        bool ok = sqlite3_prepare_v2(handle, sql, -1, &s, nullptr) == SQLITE_OK;
        int at = 1;
        for (const Value& v : values) {
            if (!ok) break;
            if (const auto* text = std::get_if<std::string>(&v))
                ok = sqlite3_bind_text(s, at++, text->c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
            else
                ok = sqlite3_bind_int64(s, at++, std::get<int64_t>(v)) == SQLITE_OK;
        }
        ok = ok && sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        return ok;
    }
};

std::string desktopAccountName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name) return entry->pw_name;
    return "player";
}

LocalGameServices::LocalGameServices(LocalServicesConfig config, ServicesCatalogue catalogue)
    : db_(Db::open(config.file)), config_(std::move(config)), catalogue_(std::move(catalogue)),
      player_(config_.playerName.empty() ? desktopAccountName() : config_.playerName) {}

LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::authenticate(Completion done) {
    // Signed in when the answer arrives, as a networked client would be.
    const bool success = !config_.signInFails;
    postCompletion(
        [signedIn = signedIn_, done = std::move(done)](bool ok) {
            *signedIn = ok;
            if (done) done(ok);
        },
        success);
}

void LocalGameServices::reportScore(int64_t score, std::string_view leaderboard, Completion done) {
    // A signed-out client drops the report and fails it, as the platform's would.
    bool ok = *signedIn_ &&
              db_->write("INSERT INTO scores(leaderboard, player, score, reached) VALUES(?1, ?2, ?3, ?4)"
                         " ON CONFLICT(leaderboard, player) DO UPDATE SET score = excluded.score,"
                         " reached = excluded.reached WHERE excluded.score > score",
                         {std::string(leaderboard), player_, score, int64_t(std::time(nullptr))});
    postCompletion(std::move(done), ok);
}

void LocalGameServices::reportProgress(std::string_view achievement, double percent, Completion done) {
    bool ok = *signedIn_;
    if (ok && percent >= 100.0)
        ok = db_->write("INSERT OR IGNORE INTO achievements(player, id, unlocked) VALUES(?1, ?2, ?3)",
                        {player_, std::string(achievement), int64_t(std::time(nullptr))});
    postCompletion(std::move(done), ok);
}

std::vector<LeaderboardRow> LocalGameServices::leaderboard(std::string_view id) const {
    std::vector<LeaderboardRow> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_->handle,
                       "SELECT player, score FROM scores WHERE leaderboard = ?1"
                       " ORDER BY score DESC, reached ASC LIMIT 100",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, id.data(), int(id.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW)
        rows.push_back({int(rows.size()) + 1, reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                        sqlite3_column_int64(s, 1)});
    sqlite3_finalize(s);
    return rows;
}

std::vector<AchievementRow> LocalGameServices::achievements() const {
    std::vector<AchievementRow> rows;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db_->handle, "SELECT unlocked FROM achievements WHERE player = ?1 AND id = ?2",
                       -1, &s, nullptr);
    for (const auto& a : catalogue_.achievements) {
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, player_.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, a.id.c_str(), -1, SQLITE_TRANSIENT);
        const bool unlocked = sqlite3_step(s) == SQLITE_ROW;
        rows.push_back({a.id, unlocked, unlocked ? sqlite3_column_int64(s, 0) : 0});
    }
    sqlite3_finalize(s);
    return rows;
}

void LocalGameServices::showAchievements() {
    std::vector<PanelRow> rows;
    const auto states = achievements();
    for (size_t i = 0; i < states.size(); ++i) {
        const auto& a = catalogue_.achievements[i];
        rows.push_back({a.title, a.description,
                        states[i].unlocked ? "Unlocked " + dateText(states[i].unlockedAt) : "Locked",
                        states[i].unlocked});
    }
    openServicesPanel(scene::Prefab{kServicesPanelPrefab}, "Achievements", rows);
}

void LocalGameServices::showLeaderboard(std::string_view id) {
    if (!active_) {
        log::error("game services: the leaderboard needs the game-services platform to be active");
        return;
    }
    std::string title = "Leaderboard";
    for (const auto& l : catalogue_.leaderboards)
        if (l.id == id) title = l.title;
    std::vector<PanelRow> rows;
    for (const auto& r : leaderboard(id))
        rows.push_back({std::to_string(r.rank), r.player, std::to_string(r.score), r.player == player_});
    openServicesPanel(scene::Prefab{kServicesPanelPrefab}, title, rows);
}

}  // namespace platform::services
