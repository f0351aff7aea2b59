#include "platform/services/AnalyticsFile.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/DurableWrites.hpp"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace Engine {
namespace {

// Reports are a few hundred bytes; a last line longer than this is debris, not a report.
constexpr off_t LongestReport = 64 * 1024;

std::string Reason()
{
    return std::strerror(errno);
}

/// The offset just past the last newline before `size`, or 0; -1 when reading fails.
off_t StartOfLastLine(FileDescriptor& file, off_t size)
{
    char chunk[4096];
    off_t end = size;
    while (end > 0) {
        const off_t begin =
            end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
        if (!file.ReadAt(chunk, static_cast<std::size_t>(end - begin), begin)) {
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

} // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path path) : path_(std::move(path))
{
    std::lock_guard lock(mutex_);
    Open();
}

bool AnalyticsFile::Open()
{
    if (file_.IsOpen()) {
        return true;
    }
    try {
        file_ = DurableFile::OpenForAppend(path_);
    } catch (const FileError& failure) {
        Report("open", failure.Reason());
        return false;
    }
    if (!Repair()) {
        // Appending after a last line that is not whole would join the next report to it: the next
        // report tries again from the start.
        file_ = FileDescriptor();
        return false;
    }
    return true;
}

bool AnalyticsFile::Repair()
{
    const auto fail = [this](const char* step) {
        Report(step, Reason());
        return false;
    };
    struct stat info {};
    if (::fstat(file_.Get(), &info) != 0) {
        return fail("read");
    }
    if (info.st_size == 0) {
        return true;
    }
    char last = 0;
    if (!file_.ReadAt(&last, 1, info.st_size - 1)) {
        return fail("read");
    }
    if (last == '\n') {
        return true;
    }
    const off_t start = StartOfLastLine(file_, info.st_size);
    if (start < 0) {
        return fail("read");
    }
    const off_t length = info.st_size - start;
    if (length <= LongestReport) {
        std::string tail(static_cast<std::size_t>(length), '\0');
        if (!file_.ReadAt(tail.data(), tail.size(), start)) {
            return fail("read");
        }
        if (AnalyticsReport::FromJsonLine(tail)) {
            if (!file_.WriteAll("\n")) {
                return fail("write");
            }
            if (!file_.Sync()) {
                // The newline is in place; only its lasting through a power cut is in doubt.
                fail("sync");
            }
            return true;
        }
    }
    if (!file_.Truncate(start)) {
        return fail("cut the torn last line of");
    }
    Log::Warning(fmt::format("Analytics: skipped a torn last line ({} bytes) in {}", length, path_.string()));
    if (!file_.Sync()) {
        fail("sync");
    }
    return true;
}

void AnalyticsFile::Send(const AnalyticsReport& report)
{
    const std::string line = report.ToJsonLine() + "\n";
    std::lock_guard lock(mutex_);
    if (!Open()) {
        return;
    }
    struct stat info {};
    const bool sized = ::fstat(file_.Get(), &info) == 0;
    if (!file_.WriteAll(line)) {
        const std::string reason = Reason();
        // Cut a partial line back off, so the next report does not join it; if that fails too, the next
        // report reopens the file, whose repair cuts it.
        if (!sized || !file_.Truncate(info.st_size)) {
            file_ = FileDescriptor();
        }
        Report("write", reason);
        return;
    }
    if (!file_.Sync()) {
        Report("sync", Reason());
        return;
    }
    DurableWrites::Written(path_);
}

void AnalyticsFile::Report(std::string_view step, const std::string& reason)
{
    if (reported_.insert(reason).second) {
        Log::Error(fmt::format("Analytics: couldn't {} {}: {}", step, path_.string(), reason));
    }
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
