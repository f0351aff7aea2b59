/*
 * Owns one POSIX descriptor, with a negative number for none, and turns raw system calls into
 * whole operations: short transfers are continued, and interrupted opens, reads, writes and
 * truncations are repeated. Failures come back as a closed descriptor or as false, with the reason
 * in errno, so callers must read errno before another call changes it. The destructor closes
 * without reporting, so a writer that needs the outcome calls Close first.
 */
#include "platform/storage/FileDescriptor.hpp"

#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/FileOps.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Engine {

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Without this check a self-move would close the descriptor and then lose it.
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileDescriptor FileDescriptor::Open(const std::filesystem::path& path, int flags, mode_t mode)
{
    for (;;) {
        // O_CLOEXEC keeps the descriptor from passing to a program started with exec.
        const int fd = FileOps::Current().open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR) {
            return FileDescriptor(fd);
        }
    }
}

bool FileDescriptor::WriteAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = FileOps::Current().write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take only part: after 4 of 10 bytes, the next round offers the remaining 6.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool FileDescriptor::ReadAll(std::string& content, std::size_t limit, std::size_t expected)
{
    const std::size_t start = content.size();
    if (expected > 0 && expected <= limit) {
        // Straight into the content: a regular file reads short only at its end.
        content.resize(start + expected + 1);
        ssize_t count;
        do {
            // The extra byte shows growth: with 100 expected, a count of 100 ends the read, while
            // 101 goes on to the loop below, or fails if it is past limit.
            count = FileOps::Current().read(fd_, content.data() + start, expected + 1);
        } while (count < 0 && errno == EINTR);
        if (count < 0) {
            content.resize(start);
            return false;
        }
        content.resize(start + static_cast<std::size_t>(count));
        if (static_cast<std::size_t>(count) == expected) {
            return true;
        }
        if (static_cast<std::size_t>(count) > limit) {
            errno = EFBIG;
            return false;
        }
    }
    char buffer[64 * 1024];
    for (;;) {
        // One byte past the limit is enough to tell a file that grew beyond it.
        const std::size_t wanted = std::min(sizeof buffer, limit + 1 - (content.size() - start));
        const ssize_t count = FileOps::Current().read(fd_, buffer, wanted);
        if (count > 0) {
            content.append(buffer, static_cast<std::size_t>(count));
            // With limit 10 and 10 bytes held, one more byte is asked for: getting none means
            // success, getting it makes 11 and fails.
            if (content.size() - start > limit) {
                errno = EFBIG;
                return false;
            }
        } else if (count == 0) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
}

bool FileDescriptor::ReadAt(char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t count = FileOps::Current().pread(fd_, data, size, offset);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (count == 0) {
            // Reaching the end of the file sets no errno, so the caller is given one here.
            errno = ENODATA;
            return false;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
        offset += count;
    }
    return true;
}

bool FileDescriptor::Sync()
{
    return !DurableWrites::FlushesToDisk() || FileOps::Current().fsync(fd_) == 0;
}

bool FileDescriptor::Truncate(off_t size)
{
    for (;;) {
        if (FileOps::Current().ftruncate(fd_, size) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

bool FileDescriptor::Close()
{
    const int fd = fd_;
    // Cleared before closing, whatever the result, so the destructor cannot close the same number
    // again after it has been reused for another file.
    fd_ = -1;
    return FileOps::Current().close(fd) == 0;
}

} // namespace Engine
