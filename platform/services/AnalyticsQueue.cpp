/*
 * Treats the file of report lines as a queue without ever changing it: a separate mark file
 * records how far uploads have come. Next rereads the mark, collects whole lines after it and
 * gives each an id; Acknowledge then moves the mark past the last of them. Observe notes when new
 * lines appeared and keeps those times in a third file, from which LoadTimes restores them. Mark,
 * times and reports are tied together by byte offsets in the report file and by the epoch, a
 * random name for one life of that file. Processes sharing the directory must hold TryLock before
 * delivering.
 */
#include "platform/services/AnalyticsQueue.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"
#include "platform/services/AnalyticsReport.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/FileDescriptor.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>

namespace Engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t LongestMark = 4096;
// Bounds the part of the first line that is hashed, and is the least Next tries to read at once,
// so a line up to this size, newline included, fits in one chunk.
constexpr std::size_t LongestLine = 64 * 1024;
constexpr std::size_t LongestTimes = 16 * 1024 * 1024;

// Two 32-bit draws make 16 hex digits. The epoch is part of every report id, so it has to differ
// from earlier ones.
std::string NewEpoch()
{
    std::random_device entropy;
    return fmt::format("{:08x}{:08x}", entropy(), entropy());
}

/// FNV-1a of the file's first line: a replaced or rewritten file starts otherwise.
std::string HashOf(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The unsigned cast gives the same hash whether the platform's char is signed or not.
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return fmt::format("{:016x}", hash);
}

/// The bytes of [from, to) of the file, or nullopt when it cannot be read.
std::optional<std::string> ReadRange(const std::filesystem::path& path, off_t from, off_t to)
{
    // A link is refused, and O_NONBLOCK keeps the open from hanging if the path is a pipe.
    FileDescriptor file = FileDescriptor::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (!file.IsOpen()) {
        return std::nullopt;
    }
    // Callers must keep `from` at or below `to`; a negative difference would turn into a huge
    // size.
    std::string bytes(static_cast<std::size_t>(to - from), '\0');
    if (!bytes.empty() && !file.ReadAt(bytes.data(), bytes.size(), from)) {
        return std::nullopt;
    }
    return bytes;
}

// A missing file, a link or anything but a regular file counts as size 0, so the rest of the class
// sees it as an empty queue.
off_t SizeOf(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
}

} // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path directory, std::string installId)
    : directory_(std::move(directory)), file_(directory_ / AnalyticsFile::FileName),
      installId_(std::move(installId))
{
    // Must come before LoadTimes, which filters by the epoch and offset of the mark loaded here.
    Refresh();
    LoadTimes();
}

// Rereads the mark from disk on each call, so progress made by another process is picked up. On
// false, mark_ is unchanged and nothing may be sent.
bool AnalyticsQueue::Refresh()
{
    Mark mark;
    try {
        const std::string text = DurableFile::ReadIfPresent(directory_ / MarkFileName, LongestMark);
        const Json json = Json::parse(text, nullptr, false);
        // Parsing without exceptions gives a discarded value for bad text, which is no object.
        // Each type is checked before get, and the unsigned test rejects -1 and 1.5, so the offset
        // can't come in negative.
        if (json.is_object() && json.value("epoch", Json()).is_string() &&
            json.value("offset", Json()).is_number_unsigned() &&
            json.value("count", Json()).is_number_unsigned() && json.value("head", Json()).is_string()) {
            mark.epoch = json["epoch"].get<std::string>();
            mark.offset = json["offset"].get<off_t>();
            mark.count = json["count"].get<std::uint64_t>();
            mark.head = json["head"].get<std::string>();
        } else if (!text.empty()) {
            Log::Warning(fmt::format("Analytics upload: {} is not a mark; the file is sent from its start "
                                     "again under new ids",
                                     (directory_ / MarkFileName).string()));
        }
    } catch (const FileError& failure) {
        Failed("read:" + failure.Reason(), failure.what());
        return false;
    }
    const off_t size = SizeOf(file_);
    std::string head;
    if (size > 0) {
        const auto bytes = ReadRange(file_, 0, std::min<off_t>(size, LongestLine));
        if (!bytes) {
            return false;
        }
        head = HashOf(bytes->substr(0, bytes->find('\n')));
    }
    // The mark still fits if the file is at least as long as what was sent and starts with the
    // same line. A mark at 900 continues in a file of 1200 bytes, but a file of 400 starts a new
    // queue. At offset 0 the head may differ, because the first line may have been unfinished when
    // it was hashed.
    if (!mark.epoch.empty() && mark.offset <= size && (mark.offset == 0 || mark.head == head)) {
        // Another process has started a new queue, so the times held here belong to offsets of the
        // old file.
        if (mark.epoch != mark_.epoch) {
            seen_.clear();
        }
        // Takes the hash of the first line as it is now; it reaches the disk with the next
        // Acknowledge.
        mark.head = head.empty() ? mark.head : head;
        mark_ = std::move(mark);
        return true;
    }
    // A file that no longer continues what was sent is a new queue, whose reports get new ids. The new
    // epoch is stored before anything is sent under it, so a resend after a crash repeats its ids.
    Mark fresh{NewEpoch(), 0, 0, head};
    if (!Store(fresh)) {
        return false;
    }
    seen_.clear();
    // Reset first because LoadTimes only raises it. No stored time matches the new epoch, so
    // LoadTimes puts it at the file's size and the lines already there go without a time.
    observed_ = 0;
    mark_ = std::move(fresh);
    LoadTimes();
    return true;
}

// Leaves mark_ alone: callers change it only after this returns true, so memory never runs ahead
// of the disk.
bool AnalyticsQueue::Store(const Mark& mark)
{
    const Json json = {
        {"epoch", mark.epoch}, {"offset", mark.offset}, {"count", mark.count}, {"head", mark.head}};
    try {
        DurableFile::Replace(directory_ / MarkFileName, json.dump() + "\n");
    } catch (const FileError& failure) {
        Failed("mark:" + failure.Reason(), std::string(failure.what()) + "; what was sent may be sent again");
        return false;
    }
    return true;
}

void AnalyticsQueue::Failed(const std::string& cause, const std::string& line)
{
    if (failures_.insert(cause).second) {
        Log::Error("Analytics upload: " + line);
    }
}

void AnalyticsQueue::LoadTimes()
{
    std::ifstream in(directory_ / TimesFileName);
    std::string epoch;
    off_t end = 0;
    std::int64_t ms = 0;
    std::size_t read = 0;
    while (read < LongestTimes && in >> epoch >> end >> ms) {
        // 32 is a rough allowance for the two numbers and separators. With a 16-digit epoch an
        // entry counts 48 bytes, so reading stops after about 349,500 entries.
        read += epoch.size() + 32;
        // Entries of other epochs and of reports already delivered are skipped, so leftovers in
        // the file do no harm.
        if (epoch == mark_.epoch && end > mark_.offset) {
            seen_[end] = ms;
            observed_ = std::max(observed_, end);
        }
    }
    // Lines the file had when this queue opened and that no earlier run saw have no known time.
    observed_ = std::max(observed_, SizeOf(file_));
}

void AnalyticsQueue::Observe(std::chrono::system_clock::time_point now)
{
    const off_t size = SizeOf(file_);
    if (size <= observed_) {
        if (size < observed_) {
            Refresh();
            // Refresh may have failed or kept the old mark; without this cap, lines added to the
            // shortened file would go unnoticed until it outgrew the old size.
            observed_ = std::min(observed_, size);
        }
        return;
    }
    // At most 1 MiB per call; the rest is left to later calls.
    const auto bytes = ReadRange(file_, observed_, std::min<off_t>(size, observed_ + 1024 * 1024));
    if (!bytes) {
        return;
    }
    const std::int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::string noted;
    std::size_t start = 0;
    for (std::size_t newline; (newline = bytes->find('\n', start)) != std::string::npos;
         start = newline + 1) {
        // The offset just past the newline is the key, computed the same way as `end` in Next,
        // which looks it up. With observed_ at 100 and a newline at index 49, the key is 150.
        const off_t end = observed_ + static_cast<off_t>(newline + 1);
        seen_[end] = ms;
        noted += fmt::format("{} {} {}\n", mark_.epoch, end, ms);
    }
    // Moves only past whole lines; an unfinished one is read again from its start next time.
    observed_ += static_cast<off_t>(start);
    if (!noted.empty()) {
        std::ofstream(directory_ / TimesFileName, std::ios::app) << noted;
    }
}

// Both limits stop the batch, but `bytes` is a soft one: the line that uses it up is still taken.
// With 100 bytes and lines of 60, two lines go. If a later chunk can't be read, what was collected
// so far is returned.
std::vector<AnalyticsQueue::Pending> AnalyticsQueue::Next(std::size_t most, std::size_t bytes)
{
    std::vector<Pending> pending;
    failing_ = !Refresh();
    if (failing_) {
        return pending;
    }
    const off_t size = SizeOf(file_);
    off_t offset = mark_.offset;
    std::uint64_t number = mark_.count;
    while (offset < size && pending.size() < most && bytes > 0) {
        // Reads at least LongestLine even when fewer bytes are wanted, so a small limit can't cut
        // off the first line and look like an unfinished one.
        const off_t to = std::min<off_t>(size, offset + static_cast<off_t>(std::max(bytes, LongestLine)));
        const auto chunk = ReadRange(file_, offset, to);
        if (!chunk) {
            break;
        }
        std::size_t start = 0;
        std::size_t newline = 0;
        while (pending.size() < most && bytes > 0 &&
               (newline = chunk->find('\n', start)) != std::string::npos) {
            const std::string_view line(chunk->data() + start, newline - start);
            const off_t end = offset + static_cast<off_t>(newline + 1);
            ++number;
            // A line that holds no report (the file's repair cuts torn ones) keeps its number, so the
            // numbers of the reports after it never change.
            if (AnalyticsReport::FromJsonLine(line)) {
                Pending report;
                // Built from stored values only, so a resend repeats it. With a mark count of 7,
                // the first line after the mark is number 8.
                report.id = fmt::format("{}-{}-{}", installId_, mark_.epoch, number);
                report.number = number;
                report.line = std::string(line);
                report.end = end;
                if (const auto seen = seen_.find(end); seen != seen_.end()) {
                    report.seenMs = seen->second;
                }
                bytes = bytes > line.size() ? bytes - line.size() : 0;
                pending.push_back(std::move(report));
            }
            start = newline + 1;
        }
        if (start == 0) {
            break; // a last line still being written
        }
        // Continues at the line after the last newline used, so a line cut by the end of the chunk
        // is read whole in the next round.
        offset += static_cast<off_t>(start);
    }
    return pending;
}

// `last` must come from Next under the current epoch, since epoch and head are copied from mark_.
// Lines without a report that lie before it are passed as well. If storing fails, nothing moves
// and the same rows go again.
bool AnalyticsQueue::Acknowledge(const Pending& last)
{
    Mark mark = mark_;
    mark.offset = last.end;
    mark.count = last.number;
    if (!Store(mark)) {
        return false;
    }
    mark_ = std::move(mark);
    // Keys up to and including the new offset belong to delivered reports.
    seen_.erase(seen_.begin(), seen_.upper_bound(mark_.offset));
    // Emptied only when no observed line is still waiting. An error can be ignored, because
    // LoadTimes skips entries at or before the mark.
    if (mark_.offset >= observed_ && seen_.empty()) {
        std::error_code ignored;
        std::filesystem::resize_file(directory_ / TimesFileName, 0, ignored);
    }
    return true;
}

// Once taken, the lock is kept until Unlock, and further calls return true at once.
bool AnalyticsQueue::TryLock()
{
    if (lock_.IsOpen()) {
        return true;
    }
    // Held in a local until flock succeeds, because an open lock_ is taken above as proof that the
    // lock is held.
    FileDescriptor lock =
        FileDescriptor::Open(directory_ / LockFileName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (!lock.IsOpen()) {
        Failed(
            std::string("lock:") + std::strerror(errno),
            fmt::format("couldn't open {}: {}", (directory_ / LockFileName).string(), std::strerror(errno)));
        return false;
    }
    // Returns at once instead of waiting, and logs nothing, as another process delivering is
    // normal. The system drops the lock when its holder dies, so a leftover lock file blocks
    // nobody.
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    lock_ = std::move(lock);
    return true;
}

void AnalyticsQueue::Unlock()
{
    lock_ = FileDescriptor();
}

bool AnalyticsQueue::Empty()
{
    Refresh();
    const off_t size = SizeOf(file_);
    if (mark_.offset >= size) {
        return true;
    }
    // Bytes after the mark may be an unfinished line or hold no report, so only Next can tell
    // whether something is there to send.
    return Next(1, LongestLine).empty();
}

} // namespace Engine
