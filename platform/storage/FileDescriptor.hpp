/// @file
/// FileDescriptor: sole owner of one open POSIX file descriptor, closed when the owner goes. Its
/// operations retry when a signal interrupts them and report a failure as false with errno set, so that
/// each caller names the file and the step in its own words. Close() closes early and reports a failed
/// close, which for a written file can mean lost data; the destructor's close is for files whose content
/// no longer matters (read, or already synced).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace Engine {

/// Closes its descriptor when it goes; move-only.
class FileDescriptor {
public:
    FileDescriptor() = default;
    /// Takes ownership of fd (negative: nothing owned).
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    /// Takes over the descriptor; other owns nothing after.
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    /// Closes what this owned, then takes over other's descriptor.
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    /// open(2) with O_CLOEXEC added; a closed descriptor (errno set) when it fails.
    static FileDescriptor Open(const std::filesystem::path& path, int flags, mode_t mode = 0);

    /// The raw descriptor, still owned by this object.
    int Get() const { return fd_; }
    /// Whether a descriptor is owned.
    bool IsOpen() const { return fd_ >= 0; }

    /// Writes every byte, in as many writes as it takes.
    [[nodiscard]] bool WriteAll(std::string_view bytes);
    /// Appends everything from the current position to the end of the file to content; a file that
    /// holds more than limit bytes from there fails with EFBIG, content then holding limit + 1 of them.
    /// For a regular file, expected is the size it had when opened (0 when unknown): a first read of
    /// one byte more that comes back one short has met the end, so no second read is asked for.
    [[nodiscard]] bool ReadAll(std::string& content, std::size_t limit, std::size_t expected = 0);
    /// Reads exactly size bytes at offset; a file that ends before them fails with ENODATA.
    [[nodiscard]] bool ReadAt(char* data, std::size_t size, off_t offset);
    /// Flushes the file's content (or a directory's entries) to disk; nothing to do while the process has
    /// turned flushing off (DurableWrites).
    [[nodiscard]] bool Sync();
    /// Cuts or extends the file to size bytes.
    [[nodiscard]] bool Truncate(off_t size);
    /// Closes now; the descriptor is closed afterwards whatever the result.
    [[nodiscard]] bool Close();

private:
    int fd_ = -1;
};

} // namespace Engine
