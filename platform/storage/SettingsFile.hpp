/// @namespace Engine::SettingsFile
/// One connection to a stored-settings SQLite file, opened with care: checked for damage before anything
/// is written (a page the disk could not read is no damage), secured against code stored in the file,
/// patient with other processes and with a disk that fails once, and read alone where it cannot be
/// written. Private to StoredSettings, which owns every connection made here.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace Engine::SettingsFile {

/// A writer holding the file (a second game instance) is waited for this long before a call gives up.
constexpr int BusyTimeoutMs = 2000;
/// An open or a read that the disk failed (once, it may be) is tried this many more times.
constexpr int Retries = 2;

/// An open connection with the store's statements prepared on it.
struct Connection {
    /// The database.
    sqlite3* db = nullptr;
    ///@{
    /// The prepared statements: read one key, write one, delete one, delete all.
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    ///@}
    /// The directory of the private copy read in place of the file, removed with the connection.
    std::filesystem::path privateCopy;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        for (sqlite3_stmt* statement : {select, upsert, remove, removeAll}) {
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(db);
        if (!privateCopy.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(privateCopy, ignored);
        }
    }
};

/// How an open went: opened, found corrupt (set aside) or failed.
enum class OpenOutcome { Opened, Corrupt, Failed };

/// An open's result.
struct OpenAttempt {
    /// How it went.
    OpenOutcome outcome = OpenOutcome::Failed;
    /// The connection, when opened.
    std::unique_ptr<Connection> connection;
    /// The SQLite result code that made the attempt fail.
    int code = SQLITE_OK;
    /// What failed and why, for the log line.
    std::string reason;
    /// Why, alone: the cause as the player would say it ("no space left on device").
    std::string cause;
};

/// Opens `file` to read and write it, creating it if needed. Another process holding it is waited for, a
/// failed read is tried again, and the outcome is Corrupt only when a second check on a fresh connection
/// finds the file damaged too. `passed` receives a failure that a later try got past and that is worth a
/// line (a lock held for a moment is not).
OpenAttempt OpenPatiently(const std::filesystem::path& file, std::string& passed);

/// Opens a file that `failed` could not open to write, to read what it holds: through its lock and log
/// when that works, else a private copy of the file and its log, else the main file alone (`logUnseen`
/// says whether its log then held changes).
/// Nothing when nothing is stored or it cannot be read either; a damaged file is left as it is.
std::optional<OpenAttempt> OpenForReading(const std::filesystem::path& file, const OpenAttempt& failed,
                                          bool& logUnseen);

/// Whether another try may get past a failure with this code: a read the disk failed, a file not opened.
bool MayPass(int code);

/// SQLite passes on the system error behind a failure for a few failures only, so errno is cleared
/// before each call that can fail on the disk: after an I/O failure it then holds the system's reason.
void ClearSystemError();

/// The cause of the call on `db` that just failed, in the player's terms ("no space left on device",
/// "read-only", "locked by another process"), with the system's own words when known.
std::string Cause(sqlite3* db, int code);

} // namespace Engine::SettingsFile
