/*
 * Puts a fault-injecting layer between SQLite and its unix VFS. Registered as the default VFS, it
 * gives each file a wrapper whose methods first ask Inject whether this operation is to fail and
 * otherwise forward to the real file. Writes, truncates and syncs that succeed are also noted
 * while recording is on. The callbacks are plain functions, so they share one static State,
 * guarded by its mutex, with the SqliteFaultVfs object through which a test arms faults and reads
 * results. The object must exist before a database is opened for its files to be wrapped by
 * default.
 */
#include "support/SqliteFaultVfs.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace {

// The operations that are counted and can fail. One SQLite method, xShmMap, is split in two
// because only growing the shared memory needs disk space.
enum class Op {
    Open,
    Delete,
    Access,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    CheckLock,
    ShmMap,
    ShmGrow,
    ShmLock
};

struct OpFacts {
    const char* name;
    // What the unix VFS returns when the system call under it fails.
    int ioCode;
    // Whether a full disk can make it fail (fsync can: delayed allocation reports ENOSPC there).
    bool needsSpace;
};

OpFacts Facts(Op op)
{
    switch (op) {
    case Op::Open:
        return {"xOpen", SQLITE_CANTOPEN, false};
    case Op::Delete:
        return {"xDelete", SQLITE_IOERR_DELETE, false};
    case Op::Access:
        return {"xAccess", SQLITE_IOERR_ACCESS, false};
    case Op::Read:
        return {"xRead", SQLITE_IOERR_READ, false};
    case Op::Write:
        return {"xWrite", SQLITE_IOERR_WRITE, true};
    case Op::Truncate:
        return {"xTruncate", SQLITE_IOERR_TRUNCATE, false};
    case Op::Sync:
        return {"xSync", SQLITE_IOERR_FSYNC, true};
    case Op::FileSize:
        return {"xFileSize", SQLITE_IOERR_FSTAT, false};
    case Op::Lock:
        return {"xLock", SQLITE_IOERR_LOCK, false};
    case Op::CheckLock:
        return {"xCheckReservedLock", SQLITE_IOERR_CHECKRESERVEDLOCK, false};
    case Op::ShmMap:
        return {"xShmMap", SQLITE_IOERR_SHMMAP, false};
    case Op::ShmGrow:
        return {"xShmMap(grow)", SQLITE_IOERR_SHMSIZE, true};
    case Op::ShmLock:
        return {"xShmLock", SQLITE_IOERR_SHMLOCK, false};
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return {"?", SQLITE_IOERR, false};
}

struct State {
    std::mutex mutex;
    bool live = false;
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    // Slot 0 counts all operations that pass Inject, slot 1 only those that need disk space; Index
    // picks the slot for a fault.
    long counted[2] = {0, 0};
    long syncs = 0;
    bool armed = false;
    bool persistent = false;
    // Counted from 1, since Inject raises the counter before it compares.
    long failAt = 0;
    SqliteFaultVfs::Fault fault = SqliteFaultVfs::Fault::Io;
    std::string badFile;
    // -1 means no bad sector: read offsets start at 0, so no read range can contain it.
    sqlite3_int64 badOffset = -1;
    // The errno of the last operation when it was one we failed, for xGetLastError.
    int injectedErrno = 0;
    std::vector<std::string> injected;
    bool recording = false;
    std::vector<SqliteFaultVfs::Operation> recorded;
};

State& TheState()
{
    static State state;
    return state;
}

int Index(SqliteFaultVfs::Fault fault)
{
    return fault == SqliteFaultVfs::Fault::Io ? 0 : 1;
}

// SQLite opens temporary files with a null name, which must not reach the path constructor.
std::string NameOf(const char* file)
{
    return file != nullptr ? std::filesystem::path(file).filename().string() : "(temporary)";
}

// Logs the failure and sets errno as a failed system call would. The caller must hold the state's
// mutex.
int Failed(State& state, const char* operation, const char* file, int error, int code)
{
    state.injectedErrno = error;
    state.injected.push_back(std::string(operation) + " " + NameOf(file));
    errno = error;
    return code;
}

// Counts the operation; the code to fail it with, or SQLITE_OK to let it through.
int Inject(Op op, const char* file)
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    const OpFacts facts = Facts(op);
    ++state.counted[0];
    state.counted[1] += facts.needsSpace ? 1 : 0;
    state.syncs += op == Op::Sync ? 1 : 0;
    // Cleared for each operation, so that after a real failure GetLastError asks the unix VFS and
    // does not report an old injected error.
    state.injectedErrno = 0;
    // A full disk leaves operations that need no space alone, even when the fault is persistent.
    if (!state.armed || (state.fault == SqliteFaultVfs::Fault::Full && !facts.needsSpace)) {
        return SQLITE_OK;
    }
    const long n = state.counted[Index(state.fault)];
    // With FailOnce(3, Full) and the calls open, write, read, sync, write, the space counter reads
    // 0, 1, 1, 2, 3: only the last write fails. After FailFrom(3, Full) each later write, sync or
    // growth would fail too.
    if (n < state.failAt || (n > state.failAt && !state.persistent)) {
        return SQLITE_OK;
    }
    const bool full = state.fault == SqliteFaultVfs::Fault::Full;
    // On a full disk only a write reports SQLITE_FULL; a sync or a shared-memory growth keeps its
    // own I/O code, with ENOSPC as the errno.
    return Failed(state, facts.name, file, full ? ENOSPC : EIO,
                  full && op == Op::Write ? SQLITE_FULL : facts.ioCode);
}

int InjectRead(const char* file, sqlite3_int64 offset, int amount)
{
    // Inject takes and releases the mutex itself. It has to return before the lock below, because
    // std::mutex is not recursive.
    if (const int code = Inject(Op::Read, file)) {
        return code;
    }
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // The range excludes its end: reading 4096 bytes at 4096 hits a bad offset of 8191 but not
    // 8192. This needs no armed fault and repeats on each such read until Clear.
    if (state.badOffset >= offset && state.badOffset < offset + amount && NameOf(file) == state.badFile) {
        return Failed(state, "xRead", file, EIO, SQLITE_IOERR_READ);
    }
    return SQLITE_OK;
}

// SQLite knows only the sqlite3_file pointer, so base must stay the first member for Wrapper's
// cast to hold. The name is SQLite's own string, which stays valid until the file is closed.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;
};

FaultFile* Wrapper(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file);
}
sqlite3_file* Real(sqlite3_file* file)
{
    return Wrapper(file)->real;
}
const sqlite3_io_methods& RealMethods(sqlite3_file* file)
{
    return *Real(file)->pMethods;
}

// Not counted and never made to fail. SQLite owns the memory of both the wrapper and the real
// file, so nothing is freed here.
int Close(sqlite3_file* file)
{
    return RealMethods(file).xClose(Real(file));
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int code = InjectRead(Wrapper(file)->name, offset, amount)) {
        return code;
    }
    return RealMethods(file).xRead(Real(file), buffer, amount, offset);
}

// Notes an operation that went through, while recording.
void Note(SqliteFaultVfs::Operation::Kind kind, const char* file, sqlite3_int64 offset,
          std::string bytes = {})
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // Temporary files have no name and are left out of the recording.
    if (state.recording && file != nullptr) {
        state.recorded.push_back({kind, file, offset, std::move(bytes)});
    }
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int code = Inject(Op::Write, Wrapper(file)->name)) {
        return code;
    }
    const int code = RealMethods(file).xWrite(Real(file), buffer, amount, offset);
    // Noted only after success, so the recording holds what the unix VFS accepted. The bytes are
    // copied because SQLite may reuse its buffer after the call.
    if (code == SQLITE_OK) {
        Note(SqliteFaultVfs::Operation::Kind::Write, Wrapper(file)->name, offset,
             std::string(static_cast<const char*>(buffer), static_cast<std::size_t>(amount)));
    }
    return code;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int code = Inject(Op::Truncate, Wrapper(file)->name)) {
        return code;
    }
    const int code = RealMethods(file).xTruncate(Real(file), size);
    if (code == SQLITE_OK) {
        Note(SqliteFaultVfs::Operation::Kind::Truncate, Wrapper(file)->name, size);
    }
    return code;
}

int Sync(sqlite3_file* file, int flags)
{
    if (const int code = Inject(Op::Sync, Wrapper(file)->name)) {
        return code;
    }
    const int code = RealMethods(file).xSync(Real(file), flags);
    if (code == SQLITE_OK) {
        Note(SqliteFaultVfs::Operation::Kind::Sync, Wrapper(file)->name, 0);
    }
    return code;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    if (const int code = Inject(Op::FileSize, Wrapper(file)->name)) {
        return code;
    }
    return RealMethods(file).xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    if (const int code = Inject(Op::Lock, Wrapper(file)->name)) {
        return code;
    }
    return RealMethods(file).xLock(Real(file), level);
}

// Goes straight through, so unlocking shifts no count.
int Unlock(sqlite3_file* file, int level)
{
    return RealMethods(file).xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    if (const int code = Inject(Op::CheckLock, Wrapper(file)->name)) {
        return code;
    }
    return RealMethods(file).xCheckReservedLock(Real(file), reserved);
}

int FileControl(sqlite3_file* file, int op, void* argument)
{
    return RealMethods(file).xFileControl(Real(file), op, argument);
}

int SectorSize(sqlite3_file* file)
{
    return RealMethods(file).xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return RealMethods(file).xDeviceCharacteristics(Real(file));
}

// A call that may extend the memory counts as growth even if the region already exists. On an
// injected failure the caller gets a null pointer, not a stale one.
int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** memory)
{
    if (const int code = Inject(extend != 0 ? Op::ShmGrow : Op::ShmMap, Wrapper(file)->name)) {
        *memory = nullptr;
        return code;
    }
    return RealMethods(file).xShmMap(Real(file), page, pageSize, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    // Releasing a lock does not fail on a real disk either.
    if ((flags & SQLITE_SHM_LOCK) != 0) {
        if (const int code = Inject(Op::ShmLock, Wrapper(file)->name)) {
            return code;
        }
    }
    return RealMethods(file).xShmLock(Real(file), offset, count, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    RealMethods(file).xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return RealMethods(file).xShmUnmap(Real(file), deleteFlag);
}

// Pages reached through a memory map come this way and not through Read, so they are neither
// counted nor checked against the bad sector.
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pointer)
{
    return RealMethods(file).xFetch(Real(file), offset, amount, pointer);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* pointer)
{
    return RealMethods(file).xUnfetch(Real(file), offset, pointer);
}

// Filled by position, so the functions must keep the order of SQLite's struct. Version 3 tells
// SQLite that the shared-memory and fetch methods are present.
const sqlite3_io_methods Methods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

sqlite3_vfs* RealVfs()
{
    // Read without the mutex: only the constructor sets it, before the wrapper is registered.
    return TheState().real;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* wrapper = Wrapper(file);
    // SQLite calls xClose only on a file with methods, so an open that Inject fails must leave
    // this null.
    wrapper->base.pMethods = nullptr;
    // The real file lies directly behind the wrapper, in the extra room that szOsFile asks SQLite
    // to allocate.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->real->pMethods = nullptr;
    wrapper->name = name;
    if (const int code = Inject(Op::Open, name)) {
        return code;
    }
    const int code = RealVfs()->xOpen(RealVfs(), name, wrapper->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its open failed.
    if (wrapper->real->pMethods != nullptr) {
        wrapper->base.pMethods = &Methods;
    }
    return code;
}

// Counted like the others, but not added to the recording.
int Delete(sqlite3_vfs*, const char* name, int syncDirectory)
{
    if (const int code = Inject(Op::Delete, name)) {
        return code;
    }
    return RealVfs()->xDelete(RealVfs(), name, syncDirectory);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* result)
{
    if (const int code = Inject(Op::Access, name)) {
        return code;
    }
    return RealVfs()->xAccess(RealVfs(), name, flags, result);
}

// From here to CurrentTimeInt64 the calls are only forwarded; being uncounted, they do not move
// the point where a fault strikes.
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return RealVfs()->xFullPathname(RealVfs(), name, size, out);
}

void* DlOpen(sqlite3_vfs*, const char* name)
{
    return RealVfs()->xDlOpen(RealVfs(), name);
}
void DlError(sqlite3_vfs*, int size, char* message)
{
    RealVfs()->xDlError(RealVfs(), size, message);
}
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return RealVfs()->xDlSym(RealVfs(), handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle)
{
    RealVfs()->xDlClose(RealVfs(), handle);
}
int Randomness(sqlite3_vfs*, int size, char* out)
{
    return RealVfs()->xRandomness(RealVfs(), size, out);
}
int Sleep(sqlite3_vfs*, int microseconds)
{
    return RealVfs()->xSleep(RealVfs(), microseconds);
}
int CurrentTime(sqlite3_vfs*, double* now)
{
    return RealVfs()->xCurrentTime(RealVfs(), now);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return RealVfs()->xCurrentTimeInt64(RealVfs(), now);
}

int GetLastError(sqlite3_vfs*, int size, char* message)
{
    auto& state = TheState();
    {
        // The block frees the mutex before the real VFS is called. The injected errno belongs to
        // the last counted operation on any file, not to one connection.
        std::lock_guard lock(state.mutex);
        if (state.injectedErrno != 0) {
            return state.injectedErrno;
        }
    }
    return RealVfs()->xGetLastError(RealVfs(), size, message);
}

} // namespace

SqliteFaultVfs::SqliteFaultVfs()
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // A second instance would overwrite the shared state and end up wrapping the same VFS again.
    if (state.live) {
        throw std::logic_error("SqliteFaultVfs: one instance at a time");
    }
    state.real = sqlite3_vfs_find("unix");
    if (state.real == nullptr) {
        throw std::runtime_error("SqliteFaultVfs: no unix VFS to wrap");
    }
    state.vfs = sqlite3_vfs{};
    // Version 2 covers xCurrentTimeInt64 but not the system-call overrides of version 3, which are
    // therefore not forwarded.
    state.vfs.iVersion = 2;
    // If the wrapper takes 24 bytes and the real file 120, SQLite allocates 144 for each file.
    state.vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + state.real->szOsFile;
    state.vfs.mxPathname = state.real->mxPathname;
    state.vfs.zName = "splitrail-fault";
    state.vfs.xOpen = Open;
    state.vfs.xDelete = Delete;
    state.vfs.xAccess = Access;
    state.vfs.xFullPathname = FullPathname;
    state.vfs.xDlOpen = DlOpen;
    state.vfs.xDlError = DlError;
    state.vfs.xDlSym = DlSym;
    state.vfs.xDlClose = DlClose;
    state.vfs.xRandomness = Randomness;
    state.vfs.xSleep = Sleep;
    state.vfs.xCurrentTime = CurrentTime;
    state.vfs.xGetLastError = GetLastError;
    state.vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    state.counted[0] = state.counted[1] = 0;
    state.armed = false;
    state.badOffset = -1;
    state.injected.clear();
    state.recording = false;
    state.recorded.clear();
    // The 1 makes this the default, so databases opened without naming a VFS use it.
    if (sqlite3_vfs_register(&state.vfs, 1) != SQLITE_OK) {
        throw std::runtime_error("SqliteFaultVfs: could not register");
    }
    // Set last: a constructor that throws leaves it false, and another instance can still be made.
    state.live = true;
}

SqliteFaultVfs::~SqliteFaultVfs()
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    sqlite3_vfs_unregister(&state.vfs);
    // Removing the default leaves SQLite to pick some other VFS, so the unix one is made the
    // default again explicitly.
    sqlite3_vfs_register(state.real, 1);
    state.live = false;
}

// Restarts both counters, so k = 1 means the next operation the fault applies to; with k = 0
// nothing fails. The sync count and a bad sector stay as they were.
void SqliteFaultVfs::FailOnce(long k, Fault fault)
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.counted[0] = state.counted[1] = 0;
    state.armed = true;
    state.persistent = false;
    state.failAt = k;
    state.fault = fault;
}

void SqliteFaultVfs::FailFrom(long k, Fault fault)
{
    // Must run before the lock is taken, since FailOnce locks the same mutex, and before
    // persistent is set, since it resets that flag.
    FailOnce(k, fault);
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.persistent = true;
}

// The name is compared with the last part of the path: "save.db" matches "/tmp/x/save.db" but not
// "save.db-wal". A second call replaces the first bad sector.
void SqliteFaultVfs::BadSector(const std::string& fileName, long long offset)
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.badFile = fileName;
    state.badOffset = offset;
}

// Ends the faults and restarts the counts, but keeps the log of injected failures and the
// recording.
void SqliteFaultVfs::Clear()
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    state.counted[0] = state.counted[1] = 0;
    state.syncs = 0;
    state.armed = false;
    state.badOffset = -1;
}

// Counts since the last FailOnce, FailFrom or Clear, failed operations included. A run without
// faults thus gives the highest k worth trying.
long SqliteFaultVfs::Operations(Fault fault) const
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.counted[Index(fault)];
}

void SqliteFaultVfs::Record(bool on)
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    // Switching on starts an empty recording; switching off keeps it for Recorded to return.
    if (on) {
        state.recorded.clear();
    }
    state.recording = on;
}

const std::vector<SqliteFaultVfs::Operation>& SqliteFaultVfs::Recorded() const
{
    // A reference handed out without the lock: no recorded operation may run while the caller
    // reads it.
    return TheState().recorded;
}

// Includes syncs that were made to fail. Arming a fault does not restart this count; Clear does.
long SqliteFaultVfs::Syncs() const
{
    auto& state = TheState();
    std::lock_guard lock(state.mutex);
    return state.syncs;
}

// Entries pair the method with the file name, as in "xSync save.db-wal". They pile up over several
// faults until a new instance empties the list.
const std::vector<std::string>& SqliteFaultVfs::Injected() const
{
    return TheState().injected;
}
