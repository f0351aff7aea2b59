#include "platform/storage/SettingsFile.hpp"

#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/FileDescriptor.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Engine::SettingsFile {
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

// At most this many findings of the integrity check go into the one line that reports them.
constexpr int FindingsReported = 3;

// How a connection reaches the file: to read and write it; to read it through its lock and log; the same
// with a private copy of the log's index where the shared one cannot be written (a full disk); or the
// main file alone, with no lock and no log (all that is left when the log cannot be read at all).
enum class Access { ReadWrite, ReadOnly, ReadOnlyPrivateIndex, Immutable };

int Primary(int code)
{
    return code & 0xff;
}

bool IsCorruption(int code)
{
    return Primary(code) == SQLITE_CORRUPT || Primary(code) == SQLITE_NOTADB;
}

bool IsBusy(int code)
{
    return Primary(code) == SQLITE_BUSY || Primary(code) == SQLITE_LOCKED;
}

OpenAttempt Fail(OpenAttempt attempt, int code, const std::string& step)
{
    attempt.outcome = IsCorruption(code) ? OpenOutcome::Corrupt : OpenOutcome::Failed;
    attempt.code = code;
    attempt.cause = Cause(attempt.connection->db, code);
    attempt.reason = step + ": " + attempt.cause;
    attempt.connection.reset();
    return attempt;
}

// A failure found by us rather than reported by SQLite, with its cause and what was found.
OpenAttempt Refuse(OpenAttempt attempt, int code, std::string cause, std::string finding)
{
    attempt.outcome = OpenOutcome::Failed;
    attempt.code = code;
    attempt.reason = cause + ": " + finding;
    attempt.cause = std::move(cause);
    attempt.connection.reset();
    return attempt;
}

OpenAttempt Corrupt(OpenAttempt attempt, std::string reason)
{
    attempt.outcome = OpenOutcome::Corrupt;
    attempt.code = SQLITE_CORRUPT;
    attempt.cause = reason;
    attempt.reason = std::move(reason);
    attempt.connection.reset();
    return attempt;
}

// The file as an SQLite URI, every byte that could mean something there escaped: a path never adds
// parameters (a VFS, a mode) of its own.
std::string Uri(const std::filesystem::path& file, Access access)
{
    std::string uri = file.is_absolute() ? "file://" : "file:";
    for (const unsigned char c : file.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            constexpr const char* Hex = "0123456789ABCDEF";
            uri += '%';
            uri += Hex[c >> 4];
            uri += Hex[c & 0xf];
        }
    }
    if (access == Access::ReadOnly) {
        uri += "?mode=ro";
    } else if (access == Access::ReadOnlyPrivateIndex) {
        uri += "?mode=ro&readonly_shm=1";
    } else if (access == Access::Immutable) {
        uri += "?immutable=1";
    }
    return uri;
}

// A crafted file must not be able to run code of its own through our statements: its triggers and
// views are off, and so are functions it could reach from its schema and writes to the schema itself.
bool Secure(sqlite3* db)
{
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
        {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
    };
    for (const auto& [option, wanted] : settings) {
        int now = -1;
        if (sqlite3_db_config(db, option, wanted, &now) != SQLITE_OK || now != wanted) {
            return false;
        }
    }
    return true;
}

// A finding of the integrity check that says a page could not be read (the disk failed), which tells
// nothing about the bytes on it; a page read but found damaged gives the corruption code instead.
bool ReportsAnUnreadPage(std::string_view finding)
{
    if (finding.find("failed to get page") != std::string_view::npos ||
        finding.find("Failed to read ptrmap") != std::string_view::npos) {
        return true;
    }
    constexpr std::string_view Unread = "unable to get the page. error code=";
    const auto at = finding.find(Unread);
    if (at == std::string_view::npos) {
        return false;
    }
    int code = SQLITE_IOERR;
    std::from_chars(finding.data() + at + Unread.size(), finding.data() + finding.size(), code);
    return !IsCorruption(code);
}

// Runs one check pragma: SQLITE_OK for a sound file, SQLITE_CORRUPT with `findings` for a damaged one,
// SQLITE_IOERR with `findings` when pages could not be read, or the code of a check that failed.
int RunCheck(sqlite3* db, const char* pragma, std::string& findings)
{
    sqlite3_stmt* check = nullptr;
    ClearSystemError();
    int code = sqlite3_prepare_v2(db, pragma, -1, &check, nullptr);
    int rows = 0;
    bool unread = false;
    while (code == SQLITE_OK && (ClearSystemError(), code = sqlite3_step(check)) == SQLITE_ROW) {
        code = SQLITE_OK;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        std::string finding = text != nullptr ? text : "";
        if (rows == 0 && finding == "ok") {
            continue;
        }
        unread = unread || ReportsAnUnreadPage(finding);
        if (rows < FindingsReported) {
            std::replace(finding.begin(), finding.end(), '\n', ' ');
            findings += (rows == 0 ? "" : "; ") + finding;
        }
        ++rows;
    }
    sqlite3_finalize(check);
    if (code != SQLITE_DONE) {
        return code;
    }
    if (rows > FindingsReported) {
        findings += "; " + std::to_string(rows) + " findings in all";
    }
    return rows == 0 ? SQLITE_OK : unread ? SQLITE_IOERR : SQLITE_CORRUPT;
}

// The integrity checks. The quick one reads every page and names those it could not read; it does not
// compare an index with its table, and a key index that disagrees with the table makes later writes
// vanish without an error, so a file it finds sound gets the full check too (a few pages: no cost).
int Check(sqlite3* db, std::string& findings)
{
    for (const char* pragma : {"PRAGMA quick_check", "PRAGMA integrity_check"}) {
        if (const int code = RunCheck(db, pragma, findings); code != SQLITE_OK) {
            return code;
        }
    }
    return SQLITE_OK;
}

// The system's file layer opens the write-ahead log asking to create it, and then flushes the directory
// at the log's first flush, whether it was created or was there already: a flush more in every game
// run. This layer over whichever one is the default opens a log that is there without asking to create
// it. A log it creates has its directory flushed at once, whether or not a write follows: the next
// process finds it there and flushes the directory no more, so its name must already be on disk.
int OpenKeepingTheDirectory(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                            int* outFlags)
{
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    if ((flags & SQLITE_OPEN_WAL) == 0 || (flags & SQLITE_OPEN_CREATE) == 0 || name == nullptr) {
        return base->xOpen(base, name, file, flags, outFlags);
    }
    int exists = 0;
    if (base->xAccess(base, name, SQLITE_ACCESS_EXISTS, &exists) == SQLITE_OK && exists != 0 &&
        base->xOpen(base, name, file, flags & ~SQLITE_OPEN_CREATE, outFlags) == SQLITE_OK) {
        return SQLITE_OK;
    }
    const int code = base->xOpen(base, name, file, flags, outFlags);
    if (code == SQLITE_OK && DurableWrites::FlushesToDisk()) {
        // Should this fail, the log's first flush still flushes the directory (it was opened to create).
        const std::filesystem::path directory = std::filesystem::path(name).parent_path();
        FileDescriptor handle =
            FileDescriptor::Open(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY);
        if (handle.IsOpen()) {
            static_cast<void>(handle.Sync());
        }
    }
    return code;
}

// The name of that layer over the default one, registered on first use (a test may make another layer
// the default meanwhile: each gets its own); nothing when it cannot be registered.
const char* LayerOverDefault()
{
    struct Layer {
        sqlite3_vfs vfs;
        std::string name;
    };
    static std::mutex mutex;
    static std::vector<std::unique_ptr<Layer>> layers;
    std::lock_guard lock(mutex);
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (base == nullptr) {
        return nullptr;
    }
    for (const auto& layer : layers) {
        if (layer->vfs.pAppData == base) {
            return layer->name.c_str();
        }
    }
    auto layer = std::make_unique<Layer>();
    layer->name = std::string("splitrail-wal-kept-") + base->zName;
    layer->vfs = *base;
    layer->vfs.pNext = nullptr;
    layer->vfs.zName = layer->name.c_str();
    layer->vfs.pAppData = base;
    layer->vfs.xOpen = OpenKeepingTheDirectory;
    if (sqlite3_vfs_register(&layer->vfs, 0) != SQLITE_OK) {
        return nullptr;
    }
    layers.push_back(std::move(layer));
    return layers.back()->name.c_str();
}

OpenAttempt TryOpen(const std::filesystem::path& file, Access access, int busyTimeoutMs)
{
    OpenAttempt attempt;
    attempt.connection = std::make_unique<Connection>();
    sqlite3* db = nullptr;
    const int flags =
        SQLITE_OPEN_URI |
        (access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    ClearSystemError();
    int code = sqlite3_open_v2(Uri(file, access).c_str(), &db, flags, LayerOverDefault());
    attempt.connection->db = db;
    if (code != SQLITE_OK) {
        return Fail(std::move(attempt), code, "open");
    }
    sqlite3_extended_result_codes(db, 1);
    // SQLite opens a file it may not write for reading alone, without a word; the fallback does that.
    if (access == Access::ReadWrite && sqlite3_db_readonly(db, "main") == 1) {
        return Fail(std::move(attempt), SQLITE_READONLY, "open");
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    if (!Secure(db)) {
        return Refuse(std::move(attempt), SQLITE_ERROR, "unsafe connection",
                      "triggers and views could not be turned off");
    }

    // Checked before anything is written, so that a file kept aside is exactly as it was found.
    std::string findings;
    code = Check(db, findings);
    if (code == SQLITE_CORRUPT) {
        return Corrupt(std::move(attempt), "integrity check: " + findings);
    }
    if (code == SQLITE_IOERR) {
        return Refuse(std::move(attempt), SQLITE_IOERR_READ, "disk I/O error",
                      "integrity check could not read every page: " + findings);
    }
    if (code != SQLITE_OK) {
        return Fail(std::move(attempt), code, "integrity check");
    }
    // A sound database whose "settings" is no table, or lacks our columns, is some other program's file.
    sqlite3_stmt* kind = nullptr;
    ClearSystemError();
    code = sqlite3_prepare_v2(db,
                              "SELECT type FROM sqlite_master WHERE name = 'settings' COLLATE NOCASE "
                              "AND type <> 'trigger'",
                              -1, &kind, nullptr);
    std::string type;
    if (code == SQLITE_OK && (code = sqlite3_step(kind)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(kind, 0));
        type = text != nullptr ? text : "?";
        code = SQLITE_DONE;
    }
    sqlite3_finalize(kind);
    if (code != SQLITE_DONE) {
        return Fail(std::move(attempt), code, "reading the schema");
    }
    if (!type.empty() && type != "table") {
        return Corrupt(std::move(attempt),
                       "not a settings file: its \"settings\" is no table but of type " + type);
    }
    for (const char* column : {"key", "value"}) {
        if (!type.empty() && sqlite3_table_column_metadata(db, "main", "settings", column, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Corrupt(std::move(attempt),
                           std::string("not a settings file: its settings table has no column ") + column);
        }
    }

    if (access == Access::ReadWrite) {
        // The log is left in place when the connection closes, its changes not yet copied into the file:
        // they are on disk already, and the copy (two flushes) and making the log anew at the next start
        // (two more) would cost a game run more flushes than its win. The log is copied into the file as
        // it grows, at SQLite's automatic checkpoints, and read back by every connection opened.
        int closeCheckpoints = -1;
        if (sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &closeCheckpoints) != SQLITE_OK ||
            closeCheckpoints != 1) {
            return Refuse(std::move(attempt), SQLITE_ERROR, "unusable connection",
                          "the checkpoint on close could not be turned off");
        }
        // WAL with a full sync at each commit: a write is on disk when its call returns (unless the process
        // has turned flushing off for its scratch data).
        const char* synchronous =
            DurableWrites::FlushesToDisk() ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF";
        const std::pair<const char*, const char*> steps[] = {{"journal mode", "PRAGMA journal_mode=WAL"},
                                                             {"synchronous mode", synchronous},
                                                             {"create table", CreateTable}};
        for (const auto& [step, sql] : steps) {
            ClearSystemError();
            if ((code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
                return Fail(std::move(attempt), code, step);
            }
        }
    } else if (type.empty()) {
        return Refuse(std::move(attempt), SQLITE_ERROR, "not a settings file", "it has no settings table");
    }
    auto& c = *attempt.connection;
    for (auto [text, statement] : {std::pair{SelectValue, &c.select}, std::pair{UpsertValue, &c.upsert},
                                   std::pair{DeleteValue, &c.remove}, std::pair{DeleteEvery, &c.removeAll}}) {
        ClearSystemError();
        code = sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        if (code != SQLITE_OK) {
            return Fail(std::move(attempt), code, "prepare");
        }
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    attempt.outcome = OpenOutcome::Opened;
    return attempt;
}

} // namespace

OpenAttempt OpenPatiently(const std::filesystem::path& file, std::string& passed)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(BusyTimeoutMs);
    // Processes that meet at the same step back off by different amounts, so they do not meet again.
    std::minstd_rand jitter(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    int retries = Retries;
    bool suspectCorrupt = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        OpenAttempt attempt =
            TryOpen(file, Access::ReadWrite, static_cast<int>(std::max<long long>(left.count(), 1)));
        if (attempt.outcome == OpenOutcome::Opened) {
            return attempt;
        }
        if (attempt.outcome == OpenOutcome::Corrupt) {
            if (suspectCorrupt) {
                return attempt;
            }
            suspectCorrupt = true;
            passed = attempt.reason;
            continue;
        }
        suspectCorrupt = false;
        if (IsBusy(attempt.code) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + jitter() % 20));
            continue;
        }
        if (MayPass(attempt.code) && retries-- > 0) {
            passed = attempt.reason;
            continue;
        }
        return attempt;
    }
}

namespace {

// A copy of the file and its log in a directory of its own under the temporary directory; nothing when it
// has no log to read or cannot be copied.
std::optional<std::filesystem::path> PrivateCopy(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path log = file.string() + "-wal";
    if (!(std::filesystem::file_size(log, error) > 0) || error) {
        return std::nullopt;
    }
    static std::atomic<unsigned> made{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return std::nullopt;
    }
    const std::filesystem::path copy =
        base / ("splitrail-settings-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    if (std::filesystem::create_directory(copy, error) &&
        std::filesystem::copy_file(file, copy / file.filename(), error) &&
        std::filesystem::copy_file(log, copy / log.filename(), error)) {
        return copy;
    }
    std::filesystem::remove_all(copy, error);
    return std::nullopt;
}

} // namespace

// A lock would only be waited for again: then a copy is read, or the main file alone, at once.
std::optional<OpenAttempt> OpenForReading(const std::filesystem::path& file, const OpenAttempt& failed,
                                          bool& logUnseen)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) {
        return std::nullopt;
    }
    if (!IsBusy(failed.code)) {
        for (const Access access : {Access::ReadOnly, Access::ReadOnlyPrivateIndex}) {
            auto attempt = TryOpen(file, access, BusyTimeoutMs);
            if (attempt.outcome == OpenOutcome::Opened) {
                return attempt;
            }
        }
    }
    // The changes since the last checkpoint live in the log until the next one: a private copy of the
    // file and its log, which no other process holds, reads them too.
    if (auto copy = PrivateCopy(file)) {
        auto attempt = TryOpen(*copy / file.filename(), Access::ReadOnly, BusyTimeoutMs);
        if (attempt.outcome == OpenOutcome::Opened) {
            attempt.connection->privateCopy = std::move(*copy);
            return attempt;
        }
        std::error_code ignored;
        std::filesystem::remove_all(*copy, ignored);
    }
    auto attempt = TryOpen(file, Access::Immutable, BusyTimeoutMs);
    if (attempt.outcome != OpenOutcome::Opened) {
        return std::nullopt;
    }
    logUnseen = std::filesystem::file_size(file.string() + "-wal", error) > 0 && !error;
    return attempt;
}

bool MayPass(int code)
{
    return Primary(code) == SQLITE_IOERR || Primary(code) == SQLITE_CANTOPEN;
}

void ClearSystemError()
{
    errno = 0;
}

std::string Cause(sqlite3* db, int code)
{
    const int error = MayPass(code) ? errno : 0;
    if (Primary(code) == SQLITE_FULL || error == ENOSPC || error == EDQUOT) {
        return "no space left on device";
    }
    if (Primary(code) == SQLITE_READONLY || error == EROFS || error == EACCES || error == EPERM) {
        return "read-only";
    }
    if (IsBusy(code)) {
        return "locked by another process";
    }
    std::string cause = sqlite3_errmsg(db);
    if (error != 0) {
        cause += " (" + std::generic_category().message(error) + ")";
    }
    return cause;
}

} // namespace Engine::SettingsFile
