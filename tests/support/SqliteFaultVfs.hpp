// A fault-injecting SQLite VFS for tests of code that keeps data in SQLite files: while an instance
// lives it wraps the default "unix" VFS and is itself the default, so every connection opened in the
// meantime goes through it. It counts file operations and fails a chosen one (or every one from a
// chosen one on) the way a failing disk does: EIO, or ENOSPC for a full one. Close every connection
// opened through it before it goes. One instance at a time; nothing of it is in the game.
#pragma once

#include <string>
#include <vector>

class SqliteFaultVfs {
public:
    enum class Fault {
        /// Any counted operation fails with its I/O error code and errno EIO.
        Io,
        /// Only operations that need free space are counted; they fail with SQLITE_FULL (writes) or
        /// their I/O error code, and errno ENOSPC.
        Full,
    };

    SqliteFaultVfs();
    ~SqliteFaultVfs();
    SqliteFaultVfs(const SqliteFaultVfs&) = delete;
    SqliteFaultVfs& operator=(const SqliteFaultVfs&) = delete;

    /// Fails the `k`-th (from 1) operation that `fault` counts from now on, once.
    void FailOnce(long k, Fault fault);
    /// Fails the `k`-th operation that `fault` counts from now on and every later one, until Clear.
    void FailFrom(long k, Fault fault);
    /// Fails every read of the file named `fileName` (no directory) that touches byte `offset`, as a bad
    /// sector does, until Clear; other operations go on working.
    void BadSector(const std::string& fileName, long long offset);
    /// Fails nothing from now on; counting starts again.
    void Clear();

    /// The operations `fault` would count, done since the last FailOnce, FailFrom or Clear.
    long Operations(Fault fault) const;
    /// The flushes to disk asked for since the last Clear.
    long Syncs() const;

    /// A change or a flush a file got, for replaying into the states a power cut can leave.
    struct Operation {
        enum class Kind { Write, Truncate, Sync };
        Kind kind;
        /// The file's path as SQLite named it.
        std::string file;
        /// Where a write starts, or the size a file is cut to.
        long long offset = 0;
        std::string bytes;
    };
    /// Starts recording every write, truncation and flush (forgetting those recorded before), or stops.
    void Record(bool on);
    const std::vector<Operation>& Recorded() const;
    /// One description ("xWrite settings.sqlite-wal") of each operation failed so far.
    const std::vector<std::string>& Injected() const;
};
