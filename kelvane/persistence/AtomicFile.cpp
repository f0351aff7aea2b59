/*
 * The constructor claims a uniquely named sibling file, Commit fills it and renames it over the
 * target, and the destructor removes it if the rename never happened. fd_ and committed_ carry
 * that state between them, and Commit gives the descriptor away, so one object serves one Commit.
 */
#include "kelvane/persistence/AtomicFile.hpp"

#include "kelvane/persistence/FileDescriptor.hpp"
#include "kelvane/persistence/SaveFile.hpp"
#include "platform/core/Errors.hpp"
#include "platform/storage/DurableWrites.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Kelvane {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error)
{
    throw Engine::IoError(what + " " + path + ": " + std::strerror(error));
}

} // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path))
{
    // The process id keeps two processes apart, the counter two saves of one process; a name left by a
    // killed process is skipped rather than reused, since nobody can tell whether it is still written.
    static std::atomic<unsigned> counter{0};
    const std::string stem = path_ + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath_ = stem + std::to_string(counter++);
        fd_ = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            return;
        }
        // Only a taken name is worth another try; any other error ends the loop with errno intact
        // for the message.
        if (errno != EEXIST) {
            break;
        }
    }
    Fail("could not create a temporary file beside", path_, errno);
}

AtomicFile::~AtomicFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!committed_) {
        ::unlink(temporaryPath_.c_str());
    }
}

void AtomicFile::Commit(std::string_view bytes)
{
    // The local owner closes the descriptor if a step below throws, and clearing fd_ keeps the
    // destructor from closing it twice.
    FileDescriptor file(fd_);
    fd_ = -1;
    while (!bytes.empty()) {
        const ssize_t written = ::write(file.Get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("could not write", temporaryPath_, errno);
        }
        // write may take fewer bytes than offered: 4 of 10 leaves 6 for the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    // Flushed before the rename, or a crash could leave the target's name on incomplete content.
    if (::fsync(file.Get()) != 0) {
        Fail("could not flush", temporaryPath_, errno);
    }
    if (!file.Close()) {
        Fail("could not close", temporaryPath_, errno);
    }
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        Fail("could not replace", path_, errno);
    }
    // Set before the directory sync, since the temporary name is already gone even if that step
    // throws.
    committed_ = true;
    SaveFile::SyncDirectoryOf(path_);
    Engine::DurableWrites::Written(path_);
}

} // namespace Kelvane
