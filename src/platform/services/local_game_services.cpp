#include "platform/services/local_game_services.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/core/log.h"
#include "platform/services/services_panel.h"
#include "platform/store/set_aside.h"

namespace fs = std::filesystem;

namespace platform::services {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY(leaderboard, player));"
    "CREATE TABLE IF NOT EXISTS achievements(player TEXT NOT NULL, id TEXT NOT NULL,"
    " unlocked INTEGER NOT NULL, PRIMARY KEY(player, id));";

// The day is counted in UTC, so it can differ from the player's local date: 86399 is still the
// first day of 1970, 86400 the second.
std::string dateText(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// A busy file waits this long, as the store does, before the open gives up on it.
constexpr int kBusyTimeoutMs = 1000;

[[noreturn]] void failOpen(const std::string& path, const std::string& reason) {
    throw std::runtime_error("cannot open the game-services file " + path + ": " + reason);
}

bool reportsDamage(sqlite3* handle) {
    const int code = sqlite3_errcode(handle) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Why a row read back cannot be shown, or "" when it can.
std::string badColumns(sqlite3_stmt* row, std::initializer_list<std::pair<int, int>> expected) {
    for (const auto& [column, type] : expected) {
        const int actual = sqlite3_column_type(row, column);
        if (actual == type) continue;
        const char* name = sqlite3_column_name(row, column);
        return std::string(name ? name : "a column") + (actual == SQLITE_NULL ? " is NULL"
                                                        : type == SQLITE_TEXT
                                                            ? " is not text"
                                                            : " is not an integer");
    }
    return "";
}

}  // namespace

struct LocalGameServices::Db {
    sqlite3* handle = nullptr;
    std::string path;
    ~Db() { sqlite3_close(handle); }

    bool run(const char* sql) const {
        return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // Only a file SQLite itself reports damaged is set aside (never deleted); a busy or
    // read-only one ends the open with the reason, as the store does, and is left as it is.
    static std::unique_ptr<Db> open(const std::string& path) {
        createFolderFor(path);
        auto db = connect(path);
        if (auto damage = db->damage()) {
            db.reset();
            std::string aside;
            try {
                aside = store::setAside(path);
            } catch (const store::SetAsideError& e) {
                failOpen(path, e.what());
            }
            log::warning("game services: " + path + " is damaged (" + *damage + "); kept it as " +
                         aside + " and started a fresh one");
            db = connect(path);
            if (auto again = db->damage()) failOpen(path, *again);
        }
        db->checkWritable();
        return db;
    }

    static void createFolderFor(const std::string& path) {
        const fs::path folder = fs::path(path).parent_path();
        std::error_code error;
        if (!folder.empty()) fs::create_directories(folder, error);
        if (error)
            failOpen(path, "cannot create folder " + folder.string() + ": " + error.message());
    }

    static std::unique_ptr<Db> connect(const std::string& path) {
        auto db = std::make_unique<Db>();
        db->path = path;
        const int result = sqlite3_open_v2(path.c_str(), &db->handle,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (result != SQLITE_OK)
            failOpen(path, db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(result));
        sqlite3_busy_timeout(db->handle, kBusyTimeoutMs);
        // A damaged file must be moved aside exactly as found: no checkpoint when we let go of it.
        sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return db;
    }

    // The reason the file is damaged, if it is. The full check, as the store's: quick_check
    // passes a file whose index no longer matches its table.
    std::optional<std::string> damage() const {
        if (auto problem = integrityProblem()) return problem;
        if (!run("PRAGMA journal_mode=WAL") || !run("PRAGMA synchronous=NORMAL") || !run(kSchema))
            return failure();
        sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return std::nullopt;
    }

    std::optional<std::string> integrityProblem() const {
        // Finalized however this ends, so that a failed open closes the connection.
        std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> check(nullptr, sqlite3_finalize);
        sqlite3_stmt* raw = nullptr;
        const bool prepared =
            sqlite3_prepare_v2(handle, "PRAGMA integrity_check(1)", -1, &raw, nullptr) == SQLITE_OK;
        check.reset(raw);
        if (!prepared || sqlite3_step(check.get()) != SQLITE_ROW) return failure();
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict && std::string(verdict) == "ok") return std::nullopt;
        return "integrity check failed: " + std::string(verdict ? verdict : "no verdict");
    }

    // A failure that means damage, as its reason; any other (busy, I/O) ends the open.
    std::string failure() const {
        if (!reportsDamage(handle)) failOpen(path, sqlite3_errmsg(handle));
        return sqlite3_errmsg(handle);
    }

    // A rolled-back write, so a read-only or locked file is reported now rather than dropping
    // every score of the run.
    void checkWritable() const {
        if (sqlite3_db_readonly(handle, "main") == 1)
            failOpen(path, "attempt to write a readonly database");
        const std::string rewrite = "PRAGMA user_version = " + std::to_string(userVersion());
        const bool wrote = run("BEGIN IMMEDIATE") && run(rewrite.c_str());
        const std::string reason = wrote ? "" : sqlite3_errmsg(handle);
        if (!sqlite3_get_autocommit(handle)) run("ROLLBACK");
        if (!wrote) failOpen(path, reason);
    }

    int64_t userVersion() const {
        sqlite3_stmt* read = nullptr;
        int64_t version = 0;
        if (sqlite3_prepare_v2(handle, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
            sqlite3_step(read) == SQLITE_ROW)
            version = sqlite3_column_int64(read, 0);
        sqlite3_finalize(read);
        return version;
    }

    // Rows come from a file anyone may edit: one that cannot be shown is skipped, and said so.
    void logSkipped(const char* table, const std::string& why) const {
        log::warning("game services: " + path + ": skipped a row of " + table + " (" + why + ")");
    }
    void logReadFailure(const char* what) const {
        log::error("game services: " + path + ": cannot read " + what + ": " +
                   sqlite3_errmsg(handle));
    }

    using Value = std::variant<std::string, int64_t>;
    // Runs one statement with the values bound in list order, the first to ?1. True means that
    // SQLite ran it to the end, not that a row changed: an insert that is ignored on conflict also
    // ends in SQLITE_DONE. After a failed prepare or bind the statement is not run.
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
    : db_(Db::open(config.file)),
      config_(std::move(config)),
      catalogue_(std::move(catalogue)),
      player_(config_.playerName.empty() ? desktopAccountName() : config_.playerName) {}

// Defined here because destroying the unique_ptr needs the full Db type, which the header only
// declares.
LocalGameServices::~LocalGameServices() = default;

void LocalGameServices::authenticate(Completion done) {
    // Signed in when the answer arrives, as a networked client would be.
    const bool success = !config_.signInFails;
    // The callback holds its own share of the flag and not a pointer to this client. The flag is
    // set before done runs, so done already sees the new sign-in state.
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
              db_->write(
                  "INSERT INTO scores(leaderboard, player, score, reached) VALUES(?1, ?2, ?3, ?4)"
                  " ON CONFLICT(leaderboard, player) DO UPDATE SET score = excluded.score,"
                  " reached = excluded.reached WHERE excluded.score > score",
                  {std::string(leaderboard), player_, score, int64_t(std::time(nullptr))});
    postCompletion(std::move(done), ok);
}

void LocalGameServices::reportProgress(std::string_view achievement, double percent,
                                       Completion done) {
    bool ok = *signedIn_;
    if (ok && percent >= 100.0)
        ok = db_->write(
            "INSERT OR IGNORE INTO achievements(player, id, unlocked) VALUES(?1, ?2, ?3)",
            {player_, std::string(achievement), int64_t(std::time(nullptr))});
    postCompletion(std::move(done), ok);
}

// A bad row is skipped rather than the file set aside: SQLite finds the file sound, and the
// other players' scores in it are still good.
std::vector<LeaderboardRow> LocalGameServices::leaderboard(std::string_view id) const {
    std::vector<LeaderboardRow> rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_->handle,
                           "SELECT player, score FROM scores WHERE leaderboard = ?1"
                           " ORDER BY score DESC, reached ASC LIMIT 100",
                           -1, &s, nullptr) != SQLITE_OK) {
        db_->logReadFailure("the leaderboard");
        return rows;
    }
    sqlite3_bind_text(s, 1, id.data(), int(id.size()), SQLITE_TRANSIENT);
    int result;
    while ((result = sqlite3_step(s)) == SQLITE_ROW) {
        if (const std::string why = badColumns(s, {{0, SQLITE_TEXT}, {1, SQLITE_INTEGER}});
            !why.empty()) {
            db_->logSkipped("scores", why);
            continue;
        }
        const auto* player = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        rows.push_back({int(rows.size()) + 1,
                        std::string(player, size_t(sqlite3_column_bytes(s, 0))),
                        sqlite3_column_int64(s, 1)});
    }
    if (result != SQLITE_DONE) db_->logReadFailure("the leaderboard");
    sqlite3_finalize(s);
    return rows;
}

// An unlock whose time is not an integer shows as locked; the next unlock cannot replace it
// (INSERT OR IGNORE), so the row is reported each time it is read.
std::vector<AchievementRow> LocalGameServices::achievements() const {
    std::vector<AchievementRow> rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_->handle,
                           "SELECT unlocked FROM achievements WHERE player = ?1 AND id = ?2", -1,
                           &s, nullptr) != SQLITE_OK)
        db_->logReadFailure("the achievements");
    for (const auto& a : catalogue_.achievements) {
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, player_.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, a.id.c_str(), -1, SQLITE_TRANSIENT);
        const int result = s ? sqlite3_step(s) : SQLITE_DONE;
        bool unlocked = result == SQLITE_ROW;
        if (unlocked) {
            if (const std::string why = badColumns(s, {{0, SQLITE_INTEGER}}); !why.empty()) {
                db_->logSkipped("achievements", why);
                unlocked = false;
            }
        } else if (result != SQLITE_DONE) {
            db_->logReadFailure("the achievements");
        }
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
        rows.push_back(
            {a.title, a.description,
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
        rows.push_back(
            {std::to_string(r.rank), r.player, std::to_string(r.score), r.player == player_});
    openServicesPanel(scene::Prefab{kServicesPanelPrefab}, title, rows);
}

}  // namespace platform::services
