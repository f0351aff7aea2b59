// Makes one durable-file system call fail: counting the calls made through Engine::FileOps from the
// moment it is built, the failAt-th one (1-based; 0 never) fails with the chosen errno. A failed open,
// write, read, rename, unlink or truncate does nothing, as a full disk or a dead device would; a failed
// close still releases the descriptor, as the system's does. One at a time; the system's calls come back
// when it goes.
#pragma once

#include "platform/storage/FileOps.hpp"

#include <cerrno>
#include <string>

#include <sys/types.h>

class FaultyFileOps {
public:
    FaultyFileOps(int failAt, int error)
    {
        State() = {failAt, error, 0, {}};
        Engine::FileOps::Install(&table_);
    }
    ~FaultyFileOps() { Engine::FileOps::Install(nullptr); }
    FaultyFileOps(const FaultyFileOps&) = delete;
    FaultyFileOps& operator=(const FaultyFileOps&) = delete;

    /// Calls made so far, the failed one included.
    int Calls() const { return State().calls; }
    /// The name of the call that failed ("write", "fsync", ...); empty while none has.
    const std::string& FailedCall() const { return State().failed; }

private:
    struct Counters {
        int failAt;
        int error;
        int calls;
        std::string failed;
    };

    static Counters& State()
    {
        static Counters counters{};
        return counters;
    }

    // True (errno set) when this call is the one to fail.
    static bool Fails(const char* name)
    {
        Counters& state = State();
        if (++state.calls != state.failAt) {
            return false;
        }
        state.failed = name;
        errno = state.error;
        return true;
    }

    static const Engine::FileOps& System() { return Engine::FileOps::System(); }

    static inline const Engine::FileOps table_{
        [](const char* path, int flags, mode_t mode) {
            return Fails("open") ? -1 : System().open(path, flags, mode);
        },
        [](int fd, void* data, std::size_t size) -> ssize_t {
            return Fails("read") ? -1 : System().read(fd, data, size);
        },
        [](int fd, void* data, std::size_t size, off_t offset) -> ssize_t {
            return Fails("pread") ? -1 : System().pread(fd, data, size, offset);
        },
        [](int fd, const void* data, std::size_t size) -> ssize_t {
            return Fails("write") ? -1 : System().write(fd, data, size);
        },
        [](int fd) { return Fails("fsync") ? -1 : System().fsync(fd); },
        [](int fd, off_t size) { return Fails("ftruncate") ? -1 : System().ftruncate(fd, size); },
        [](int fd) {
            const bool fails = Fails("close");
            const int result = System().close(fd);
            if (fails) {
                errno = State().error;
                return -1;
            }
            return result;
        },
        [](const char* from, const char* to) { return Fails("rename") ? -1 : System().rename(from, to); },
        [](const char* path) { return Fails("unlink") ? -1 : System().unlink(path); },
    };
};
