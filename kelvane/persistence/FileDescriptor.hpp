// FileDescriptor: sole owner of one open POSIX file descriptor, closed when the owner goes.
// Close() closes it early and reports a failed close, which for a written file can mean lost data.
#pragma once

#include <unistd.h>

namespace Kelvane {

/// Closes its descriptor when it goes; move-only.
class FileDescriptor {
public:
    /// Takes ownership of fd (negative: nothing owned).
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    /// Takes over the descriptor; other owns nothing after.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    /// The raw descriptor, still owned by this object.
    int Get() const { return fd_; }
    /// Whether a descriptor is owned.
    bool IsOpen() const { return fd_ >= 0; }
    /// Closes now; false (errno set) when the close failed.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

} // namespace Kelvane
