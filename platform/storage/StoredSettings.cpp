#include "platform/storage/StoredSettings.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/Application.hpp"
#include "platform/storage/DurableWrites.hpp"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace Engine {
namespace {

// The schema: one row a key; the value column has no declared type so SQLite keeps integers as integers
// and texts as texts, exactly as written.
constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value)";
constexpr const char* SelectValue = "SELECT value FROM settings WHERE key = ?1";
constexpr const char* UpsertValue =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* DeleteValue = "DELETE FROM settings WHERE key = ?1";
constexpr const char* DeleteEvery = "DELETE FROM settings";

// A writer holding the file (a second game instance) is waited for this long before a call gives up.
constexpr int BusyTimeoutMs = 2000;

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        for (sqlite3_stmt* statement : {select, upsert, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(db);
    }
};

enum class OpenOutcome { Opened, Corrupt, Failed };

struct OpenAttempt {
    OpenOutcome outcome = OpenOutcome::Failed;
    std::unique_ptr<Connection> connection;
    std::string reason;
};

// Guarded although the game calls from the main thread only: the cost is nothing beside a disk write.
struct Store {
    std::recursive_mutex mutex;
    std::unique_ptr<Connection> connection;
    std::filesystem::path path;
    // Set after an open failed, so that every later read does not retry and report it again.
    bool unavailable = false;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Resets a statement and drops its bindings when the call leaves, whatever the path out.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse()
    {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// An empty view may have a null data pointer, which SQLite would bind as NULL rather than as "".
int BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                             SQLITE_STATIC);
}

bool IsCorruption(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

OpenAttempt Fail(OpenAttempt attempt, int code, const std::string& step)
{
    attempt.outcome = IsCorruption(code) ? OpenOutcome::Corrupt : OpenOutcome::Failed;
    attempt.reason = step + ": " + sqlite3_errmsg(attempt.connection->db);
    attempt.connection.reset();
    return attempt;
}

OpenAttempt Corrupt(OpenAttempt attempt, std::string reason)
{
    attempt.outcome = OpenOutcome::Corrupt;
    attempt.reason = std::move(reason);
    attempt.connection.reset();
    return attempt;
}

OpenAttempt TryOpen(const std::filesystem::path& file)
{
    OpenAttempt attempt;
    attempt.connection = std::make_unique<Connection>();
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.connection->db = db;
    if (code != SQLITE_OK) {
        return Fail(std::move(attempt), code, "open");
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // A crafted file must not be able to run its own triggers or views through our statements.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    // Checked before anything is written, so that a file kept aside is exactly as it was found.
    sqlite3_stmt* check = nullptr;
    code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(check);
    }
    if (code != SQLITE_ROW) {
        sqlite3_finalize(check);
        return Fail(std::move(attempt), code, "integrity check");
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    const std::string verdictText = verdict != nullptr ? verdict : "";
    sqlite3_finalize(check);
    if (verdictText != "ok") {
        return Corrupt(std::move(attempt), "integrity check: " + verdictText);
    }
    // A sound database whose settings table lacks our columns is some other program's file.
    const bool hasTable = sqlite3_table_column_metadata(db, "main", "settings", nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const char* column : {"key", "value"}) {
        if (hasTable && sqlite3_table_column_metadata(db, "main", "settings", column, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Corrupt(std::move(attempt),
                           std::string("not a settings file: its settings table has no column ") + column);
        }
    }

    // WAL with a full sync at each commit: a write is on disk when its call returns.
    if ((code = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return Fail(std::move(attempt), code, "journal mode");
    }
    if ((code = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return Fail(std::move(attempt), code, "synchronous mode");
    }
    if ((code = sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return Fail(std::move(attempt), code, "create table");
    }
    auto& c = *attempt.connection;
    for (auto [text, statement] : {std::pair{SelectValue, &c.select}, std::pair{UpsertValue, &c.upsert},
                                   std::pair{DeleteValue, &c.remove}, std::pair{DeleteEvery, &c.removeAll}}) {
        code = sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) {
            return Fail(std::move(attempt), code, "prepare");
        }
    }
    attempt.outcome = OpenOutcome::Opened;
    return attempt;
}

std::string UtcStamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// Moves the damaged file (and its write-ahead log, which belongs to it) out of the way; never deletes
// anything but the shared-memory index, which SQLite rebuilds.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file, std::string& failure)
{
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path aside = base;
    for (int n = 2; std::filesystem::exists(aside) && n < 1000; ++n) {
        aside = base + "-" + std::to_string(n);
    }
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        failure = error.message();
        return std::nullopt;
    }
    const std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::exists(wal, error)) {
        std::filesystem::rename(wal, aside.string() + "-wal", error);
    }
    std::filesystem::remove(file.string() + "-shm", error);
    return aside;
}

bool OpenLocked(Store& store, const std::filesystem::path& file)
{
    store.connection.reset();
    store.path.clear();
    store.unavailable = true;

    auto attempt = TryOpen(file);
    if (attempt.outcome == OpenOutcome::Failed) {
        Log::Error("Stored settings file " + file.string() + " could not be opened (" + attempt.reason +
                   "); using defaults");
        return false;
    }
    if (attempt.outcome == OpenOutcome::Corrupt) {
        std::string failure;
        auto aside = KeepAside(file, failure);
        if (!aside) {
            Log::Error("Stored settings file " + file.string() + " is corrupt (" + attempt.reason +
                       ") and could not be kept aside (" + failure + "); using defaults");
            return false;
        }
        const std::string report = "Stored settings file " + file.string() + " is corrupt (" +
                                   attempt.reason + "): kept aside as " + aside->string();
        attempt = TryOpen(file);
        if (attempt.outcome != OpenOutcome::Opened) {
            Log::Error(report + "; a fresh file could not be opened (" + attempt.reason +
                       "); using defaults");
            return false;
        }
        Log::Error(report + "; starting with defaults");
    }
    store.connection = std::move(attempt.connection);
    store.path = file;
    store.unavailable = false;
    return true;
}

// The open connection, opening the default file on first use; null when the store cannot be used.
Connection* Ready(Store& store)
{
    if (!store.connection && !store.unavailable) {
        OpenLocked(store, Application::PersistentDataPath() / StoredSettings::FileName);
    }
    return store.connection.get();
}

void ReportFailure(const Store& store, const std::string& action, std::string_view key)
{
    Log::Error("Stored settings: " + action + " \"" + std::string(key) + "\" in " + store.path.string() +
               " failed: " + sqlite3_errmsg(store.connection->db));
}

void ReportUnavailable(std::string_view action, std::string_view key)
{
    Log::Error("Stored settings unavailable: \"" + std::string(key) + "\" not " + std::string(action));
}

// Runs one writing statement with the key (and an optional value already bound at 2) to its end.
bool Execute(Store& store, sqlite3_stmt* statement, const std::string& action, std::string_view key)
{
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportFailure(store, action, key);
        return false;
    }
    DurableWrites::Written(store.path);
    return true;
}

// Reads the key's value: calls `use` with the statement positioned on the row, if there is one.
template <typename Use> void Select(std::string_view key, Use&& use)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Connection* connection = Ready(store);
    if (connection == nullptr) {
        return;
    }
    StatementUse scope(connection->select);
    BindText(connection->select, 1, key);
    const int code = sqlite3_step(connection->select);
    if (code == SQLITE_ROW) {
        use(connection->select);
    } else if (code != SQLITE_DONE) {
        ReportFailure(store, "reading", key);
    }
}

template <typename BindValue> void Upsert(std::string_view key, BindValue&& bindValue)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Connection* connection = Ready(store);
    if (connection == nullptr) {
        ReportUnavailable("written", key);
        return;
    }
    StatementUse scope(connection->upsert);
    BindText(connection->upsert, 1, key);
    bindValue(connection->upsert);
    Execute(store, connection->upsert, "writing", key);
}

} // namespace

int StoredSettings::GetInt(std::string_view key, int defaultValue)
{
    int result = defaultValue;
    Select(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) {
            return;
        }
        const sqlite3_int64 stored = sqlite3_column_int64(row, 0);
        if (stored < INT_MIN || stored > INT_MAX) {
            Log::Error("Stored setting \"" + std::string(key) + "\" holds " + std::to_string(stored) +
                       ", outside the integer range; using the default");
            return;
        }
        result = static_cast<int>(stored);
    });
    return result;
}

void StoredSettings::SetInt(std::string_view key, int value)
{
    Upsert(key, [&](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 2, value); });
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue)
{
    std::string result(defaultValue);
    Select(key, [&](sqlite3_stmt* row) {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
            return;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        result.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    });
    return result;
}

void StoredSettings::SetString(std::string_view key, std::string_view value)
{
    Upsert(key, [&](sqlite3_stmt* statement) { BindText(statement, 2, value); });
}

bool StoredSettings::HasKey(std::string_view key)
{
    bool found = false;
    Select(key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void StoredSettings::DeleteKey(std::string_view key)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Connection* connection = Ready(store);
    if (connection == nullptr) {
        ReportUnavailable("deleted", key);
        return;
    }
    StatementUse scope(connection->remove);
    BindText(connection->remove, 1, key);
    Execute(store, connection->remove, "deleting", key);
}

void StoredSettings::DeleteAll()
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Connection* connection = Ready(store);
    if (connection == nullptr) {
        Log::Error("Stored settings unavailable: nothing deleted");
        return;
    }
    StatementUse scope(connection->removeAll);
    if (sqlite3_step(connection->removeAll) != SQLITE_DONE) {
        Log::Error("Stored settings: deleting every key in " + store.path.string() +
                   " failed: " + sqlite3_errmsg(connection->db));
        return;
    }
    DurableWrites::Written(store.path);
}

bool StoredSettings::Open(const std::filesystem::path& file)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return OpenLocked(store, file);
}

void StoredSettings::Close()
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.connection.reset();
    store.path.clear();
    store.unavailable = false;
}

std::filesystem::path StoredSettings::Path()
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.path;
}

} // namespace Engine
