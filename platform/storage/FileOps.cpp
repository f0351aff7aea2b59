#include "platform/storage/FileOps.hpp"

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace Engine {
namespace {

int SystemOpen(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

const FileOps systemOps{
    SystemOpen, ::read, ::pread, ::write, ::fsync, ::ftruncate, ::close, ::rename, ::unlink,
};

// Savers may run on a worker thread while a test swaps tables between calls.
std::atomic<const FileOps*> installed{&systemOps};

} // namespace

const FileOps& FileOps::Current()
{
    return *installed.load(std::memory_order_acquire);
}

const FileOps& FileOps::System()
{
    return systemOps;
}

void FileOps::Install(const FileOps* ops)
{
    installed.store(ops ? ops : &systemOps, std::memory_order_release);
}

} // namespace Engine
