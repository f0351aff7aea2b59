#include "platform/services/AnalyticsFile.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/DurableWrites.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {
namespace {

// Reports are a few hundred bytes; a last line longer than this is debris, not a report.
constexpr off_t LongestReport = 64 * 1024;

std::string Reason()
{
    return std::strerror(errno);
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAt(int fd, char* data, std::size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t read = ::pread(fd, data, size, offset);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            return false;
        }
        data += read;
        size -= static_cast<std::size_t>(read);
        offset += read;
    }
    return true;
}

/// The offset just past the last newline before `size`, or 0; -1 when reading fails.
off_t StartOfLastLine(int fd, off_t size)
{
    char chunk[4096];
    off_t end = size;
    while (end > 0) {
        const off_t begin =
            end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        if (!ReadAt(fd, chunk, static_cast<std::size_t>(end - begin), begin)) {
            return -1;
        }
        for (off_t i = end - begin; i > 0; --i) {
            if (chunk[i - 1] == '\n') {
                return begin + i;
            }
        }
        end = begin;
    }
    return 0;
}

/// A newly created file's name is durable only once its directory is synced too.
void SyncDirectory(const std::filesystem::path& file)
{
    const std::filesystem::path directory = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path path) : path_(std::move(path))
{
    std::lock_guard lock(mutex_);
    Open();
}

AnalyticsFile::~AnalyticsFile()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool AnalyticsFile::Open()
{
    if (fd_ >= 0) {
        return true;
    }
    fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
    if (fd_ < 0 && errno == ENOENT) {
        fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            SyncDirectory(path_);
        }
    }
    if (fd_ < 0) {
        Log::Error(fmt::format("Analytics: couldn't open {}: {}", path_.string(), Reason()));
        return false;
    }
    Repair();
    return true;
}

void AnalyticsFile::Repair()
{
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || info.st_size == 0) {
        return;
    }
    char last = 0;
    if (!ReadAt(fd_, &last, 1, info.st_size - 1) || last == '\n') {
        return;
    }
    const off_t start = StartOfLastLine(fd_, info.st_size);
    if (start < 0) {
        return;
    }
    const off_t length = info.st_size - start;
    if (length <= LongestReport) {
        std::string tail(static_cast<std::size_t>(length), '\0');
        if (ReadAt(fd_, tail.data(), tail.size(), start) && AnalyticsReport::FromJsonLine(tail)) {
            if (WriteAll(fd_, "\n", 1)) {
                ::fsync(fd_);
            }
            return;
        }
    }
    if (::ftruncate(fd_, start) != 0 || ::fsync(fd_) != 0) {
        Log::Error(
            fmt::format("Analytics: couldn't cut the torn last line of {}: {}", path_.string(), Reason()));
        return;
    }
    Log::Warning(fmt::format("Analytics: skipped a torn last line ({} bytes) in {}", length, path_.string()));
}

void AnalyticsFile::Send(const AnalyticsReport& report)
{
    const std::string line = report.ToJsonLine() + "\n";
    std::lock_guard lock(mutex_);
    if (!Open()) {
        return;
    }
    struct stat info {};
    const bool sized = ::fstat(fd_, &info) == 0;
    if (!WriteAll(fd_, line.data(), line.size())) {
        const std::string reason = Reason();
        // Cut a partial line back off, so the next report does not join it.
        if (sized) {
            [[maybe_unused]] const int ignored = ::ftruncate(fd_, info.st_size);
        }
        Log::Error(fmt::format("Analytics: couldn't write {}: {}", path_.string(), reason));
        return;
    }
    if (::fsync(fd_) != 0) {
        Log::Error(fmt::format("Analytics: couldn't sync {}: {}", path_.string(), Reason()));
        return;
    }
    DurableWrites::Written(path_);
}

std::vector<AnalyticsReport> AnalyticsFile::ReadAll(const std::filesystem::path& path)
{
    std::vector<AnalyticsReport> reports;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return reports;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) {
            continue;
        }
        if (auto report = AnalyticsReport::FromJsonLine(line)) {
            reports.push_back(std::move(*report));
        } else {
            Log::Warning(
                fmt::format("Analytics: skipped line {} of {}: not a report", number, path.string()));
        }
    }
    return reports;
}

} // namespace Engine
