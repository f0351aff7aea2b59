/*
 * Reads save files whole through POSIX descriptors and deletes them durably. Reads share one
 * opener, which rejects directories before any byte is read, and one loop that drains the
 * descriptor. Failures are thrown by a single helper that turns an errno value into the message.
 */
#include "kelvane/persistence/SaveFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/storage/DurableWrites.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace Kelvane::SaveFile {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error)
{
    throw Engine::IoError(what + " " + path + ": " + std::strerror(error));
}

// An open descriptor, or a closed one when nothing is at path and the caller allows that.
FileDescriptor OpenForReading(const std::string& path, bool allowMissing)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.IsOpen()) {
        // Only ENOENT counts as missing. Another reason, such as EACCES, still throws, so an
        // unreadable save is not mistaken for an absent one.
        if (allowMissing && errno == ENOENT) {
            return file;
        }
        Fail("could not open", path, errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        Fail("could not open", path, errno);
    }
    // Opening a directory read-only succeeds on POSIX, so without this test the failure would only
    // appear at the first read.
    if (S_ISDIR(info.st_mode)) {
        Fail("could not open", path, EISDIR);
    }
    return file;
}

} // namespace

bool Exists(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    // ENOENT and ENOTDIR prove that nothing is there; after EACCES, for example, the answer is
    // true.
    return errno != ENOENT && errno != ENOTDIR;
}

FileDescriptor Open(const std::string& path)
{
    return OpenForReading(path, false);
}

std::string ReadAll(FileDescriptor& file, const std::string& path)
{
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        // One read may return less than the buffer holds, so only a count of 0 ends the loop. A
        // read interrupted by a signal (EINTR) is tried again.
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return content;
        } else if (errno != EINTR) {
            Fail("could not read", path, errno);
        }
    }
}

std::string Read(const std::string& path)
{
    FileDescriptor file = Open(path);
    return ReadAll(file, path);
}

std::string ReadIfPresent(const std::string& path)
{
    FileDescriptor file = OpenForReading(path, true);
    // An existing file of zero bytes gives the same empty string as a missing one.
    return file.IsOpen() ? ReadAll(file, path) : std::string();
}

void Remove(const std::string& path)
{
    if (::unlink(path.c_str()) != 0) {
        Fail("could not delete", path, errno);
    }
    // If this throws, the file is already unlinked but DurableWrites has not been told.
    SyncDirectoryOf(path);
    Engine::DurableWrites::Written(path);
}

void SyncDirectoryOf(const std::string& path)
{
    auto directory = std::filesystem::path(path).parent_path();
    // A bare name such as "data.bin" has no parent part; its directory is the working directory.
    if (directory.empty()) {
        directory = ".";
    }
    FileDescriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.IsOpen()) {
        Fail("could not open the directory", directory.string(), errno);
    }
    if (::fsync(handle.Get()) != 0) {
        Fail("could not flush the directory", directory.string(), errno);
    }
}

} // namespace Kelvane::SaveFile
