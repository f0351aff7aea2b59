#include "platform/storage/StoredSettings.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/SettingsFile.hpp"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

namespace Engine {
namespace {

using SettingsFile::Cause;
using SettingsFile::ClearSystemError;
using SettingsFile::Connection;
using SettingsFile::OpenAttempt;
using SettingsFile::OpenOutcome;

// Guarded although the game calls from the main thread only: the cost is nothing beside a disk write.
struct Store {
    std::recursive_mutex mutex;
    std::unique_ptr<Connection> connection;
    std::filesystem::path path;
    // Set after an open failed, so that every later read does not retry and report it again.
    bool unavailable = false;
    // Set while the file can only be read, with the reason it cannot be written.
    std::optional<std::string> readOnlyCause;
    // The causes of failures already reported since the store opened: a disk that stays full, or a lock
    // another process keeps, is one line however many writes it fails.
    std::set<std::string> reportedCauses;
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
    store.readOnlyCause.reset();
    store.reportedCauses.clear();

    const std::string subject = "Stored settings file " + file.string();
    std::string passed;
    auto attempt = SettingsFile::OpenPatiently(file, passed);
    if (attempt.outcome == OpenOutcome::Failed) {
        bool logUnseen = false;
        auto reading = SettingsFile::OpenForReading(file, attempt, logUnseen);
        if (!reading) {
            Log::Error(subject + " could not be opened (" + attempt.reason +
                       "); using defaults, and changes are not saved this session");
            return false;
        }
        Log::Error(subject + " cannot be written (" + attempt.cause + "); its stored values are read" +
                   (logUnseen ? " (without the changes still in its write-ahead log)" : "") +
                   ", and changes are not saved this session");
        store.readOnlyCause = attempt.cause;
        store.reportedCauses.insert(attempt.cause);
        attempt = std::move(*reading);
    } else if (attempt.outcome == OpenOutcome::Corrupt) {
        std::string failure;
        auto aside = KeepAside(file, failure);
        if (!aside) {
            Log::Error(subject + " is corrupt (" + attempt.reason + ") and could not be kept aside (" +
                       failure + "); using defaults");
            return false;
        }
        const std::string report =
            subject + " is corrupt (" + attempt.reason + "): kept aside as " + aside->string();
        std::string ignored;
        attempt = SettingsFile::OpenPatiently(file, ignored);
        if (attempt.outcome != OpenOutcome::Opened) {
            Log::Error(report + "; a fresh file could not be opened (" + attempt.reason +
                       "); using defaults");
            return false;
        }
        Log::Error(report + "; starting with defaults");
    } else if (!passed.empty()) {
        Log::Warning(subject + ": opening it failed (" + passed + "); it opened when tried again");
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

// One line for the failure of the call on the connection that just failed, unless its cause was told.
void ReportFailure(Store& store, const std::string& failed)
{
    sqlite3* db = store.connection->db;
    const std::string cause = Cause(db, sqlite3_extended_errcode(db));
    if (store.reportedCauses.insert(cause).second) {
        Log::Error(failed + cause);
    }
}

void ReportFailure(Store& store, const std::string& action, std::string_view key)
{
    ReportFailure(store, "Stored settings: " + action + " \"" + std::string(key) + "\" in " +
                             store.path.string() + " failed: ");
}

// Runs one writing statement with the key (and an optional value already bound at 2) to its end.
bool Execute(Store& store, sqlite3_stmt* statement, const std::string& action, std::string_view key)
{
    ClearSystemError();
    if (sqlite3_step(statement) != SQLITE_DONE) {
        ReportFailure(store, action, key);
        return false;
    }
    DurableWrites::Written(store.path);
    return true;
}

// Reads the key's value on an open connection: calls `use` with the statement positioned on the row, if
// there is one. False, after one error line, when the read failed.
template <typename Use> bool SelectOn(Store& store, Connection& connection, std::string_view key, Use&& use)
{
    StatementUse scope(connection.select);
    BindText(connection.select, 1, key);
    // A read the disk failed once is tried again: a default read in its place would be written back as
    // the player's progress on the next win.
    int code = SQLITE_OK;
    for (int tries = 0; tries <= SettingsFile::Retries; ++tries) {
        ClearSystemError();
        code = sqlite3_step(connection.select);
        if (!SettingsFile::MayPass(code)) {
            break;
        }
        sqlite3_reset(connection.select);
    }
    if (code == SQLITE_ROW) {
        use(connection.select);
    } else if (code != SQLITE_DONE) {
        ReportFailure(store, "reading", key);
        return false;
    }
    return true;
}

template <typename Use> void Select(std::string_view key, Use&& use)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (Connection* connection = Ready(store)) {
        SelectOn(store, *connection, key, use);
    }
}

// The integer under `key` as GetInt reads it; nothing when the read failed.
std::optional<int> ReadInt(Store& store, Connection& connection, std::string_view key, int defaultValue)
{
    int result = defaultValue;
    const bool read = SelectOn(store, connection, key, [&](sqlite3_stmt* row) {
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
    return read ? std::optional<int>(result) : std::nullopt;
}

// Runs one statement of transaction control; false, after one error line, when it failed.
bool Control(Store& store, const char* sql, std::string_view key)
{
    ClearSystemError();
    if (sqlite3_exec(store.connection->db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        ReportFailure(store, "writing", key);
        return false;
    }
    return true;
}

// Undoes a transaction that did not commit; a failure to is no news beside the one already reported.
void RollBack(Store& store)
{
    if (sqlite3_get_autocommit(store.connection->db) == 0) {
        sqlite3_exec(store.connection->db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

template <typename BindValue> void Upsert(std::string_view key, BindValue&& bindValue)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Where the store could not be opened, or opened for reading only, the line of the open said that
    // changes are not saved.
    Connection* connection = Ready(store);
    if (connection == nullptr || store.readOnlyCause) {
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
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Connection* connection = Ready(store);
    if (connection == nullptr) {
        return defaultValue;
    }
    return ReadInt(store, *connection, key, defaultValue).value_or(defaultValue);
}

void StoredSettings::SetInt(std::string_view key, int value)
{
    Upsert(key, [&](sqlite3_stmt* statement) { sqlite3_bind_int64(statement, 2, value); });
}

int StoredSettings::UpdateInt(std::string_view key, int defaultValue, const std::function<int(int)>& change)
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    Connection* connection = Ready(store);
    if (connection == nullptr) {
        return defaultValue;
    }
    if (store.readOnlyCause) {
        return ReadInt(store, *connection, key, defaultValue).value_or(defaultValue);
    }
    // Immediate: the write lock is taken (waited for while another process holds it) before the read, so
    // nobody writes between the read and the write.
    if (!Control(store, "BEGIN IMMEDIATE", key)) {
        return ReadInt(store, *connection, key, defaultValue).value_or(defaultValue);
    }
    const std::optional<int> current = ReadInt(store, *connection, key, defaultValue);
    if (!current) {
        RollBack(store);
        return defaultValue;
    }
    int changed = *current;
    try {
        changed = change(*current);
    } catch (...) {
        RollBack(store);
        throw;
    }
    bool written = false;
    {
        StatementUse scope(connection->upsert);
        BindText(connection->upsert, 1, key);
        sqlite3_bind_int64(connection->upsert, 2, changed);
        ClearSystemError();
        written = sqlite3_step(connection->upsert) == SQLITE_DONE;
        if (!written) {
            ReportFailure(store, "writing", key);
        }
    }
    if (!written || !Control(store, "COMMIT", key)) {
        RollBack(store);
        return *current;
    }
    DurableWrites::Written(store.path);
    return changed;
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
    if (connection == nullptr || store.readOnlyCause) {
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
    if (connection == nullptr || store.readOnlyCause) {
        return;
    }
    StatementUse scope(connection->removeAll);
    ClearSystemError();
    if (sqlite3_step(connection->removeAll) != SQLITE_DONE) {
        ReportFailure(store, "Stored settings: deleting every key in " + store.path.string() + " failed: ");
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
    store.readOnlyCause.reset();
    store.reportedCauses.clear();
}

std::filesystem::path StoredSettings::Path()
{
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.path;
}

} // namespace Engine
