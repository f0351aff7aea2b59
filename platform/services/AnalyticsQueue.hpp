/// @file
/// AnalyticsQueue: the reports of the durable file "analytics.jsonl" that the analytics database has not
/// acknowledged yet. The file stays the queue: lines are only ever read here, and what was delivered is
/// the mark "analytics.sent" beside it (how far, in bytes and in reports), replaced atomically once the
/// server has acknowledged a batch. Each report gets an id that a resend repeats: the install id, the
/// epoch of the file (a new one when the file was replaced or cut) and the report's number in it, so the
/// database keeps one row a report however often it arrives. The time a report was first seen is kept in
/// "analytics.times" (not flushed: a lost time is only a missing figure). One thread uses a queue at a
/// time; two processes on one directory take turns through a lock on the mark.
#pragma once

#include "platform/storage/FileDescriptor.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>

namespace Engine {

/// The unacknowledged reports of one data directory's analytics file.
class AnalyticsQueue {
public:
    /// How far the file was delivered.
    static constexpr const char* MarkFileName = "analytics.sent";
    /// When each report was first seen.
    static constexpr const char* TimesFileName = "analytics.times";
    /// Held by the process that delivers.
    static constexpr const char* LockFileName = "analytics.lock";

    /// One report not yet acknowledged: its id, its place and its line as the file holds it.
    struct Pending {
        /// Install id, epoch and number, the same for every resend.
        std::string id;
        /// The report's line number in its file, from 1.
        std::uint64_t number = 0;
        /// The line, without its newline.
        std::string line;
        /// Offset just past the line's newline.
        off_t end = 0;
        /// Milliseconds since 1970 when the report was first seen, when known.
        std::optional<std::int64_t> seenMs;
    };

    /// The queue of the file in `directory`; its ids start with `installId`.
    AnalyticsQueue(std::filesystem::path directory, std::string installId);

    /// Notes the time of reports written since the last look; cheap when nothing was.
    void Observe(std::chrono::system_clock::time_point now);
    /// Up to `most` reports (and about `bytes` of lines) after the mark, in file order.
    std::vector<Pending> Next(std::size_t most, std::size_t bytes);
    /// Moves the mark past `last` (a report Next gave), durably; false after one error line.
    bool Acknowledge(const Pending& last);
    /// Whether the last Next could not read or mark the queue (it then gave nothing).
    bool Failing() const { return failing_; }
    /// Whether every whole line of the file is acknowledged.
    bool Empty();
    /// Takes the directory's upload turn, without waiting; false while another process holds it.
    bool TryLock();
    /// Gives the turn back.
    void Unlock();

    /// The analytics file.
    const std::filesystem::path& File() const { return file_; }

private:
    struct Mark {
        std::string epoch;
        off_t offset = 0;
        std::uint64_t count = 0;
        std::string head;
    };

    /// Re-reads the mark and starts a new epoch when the file no longer continues it.
    bool Refresh();
    bool Store(const Mark& mark);
    void LoadTimes();
    /// Logs `line` the first time its cause happens.
    void Failed(const std::string& cause, const std::string& line);

    std::filesystem::path directory_;
    std::filesystem::path file_;
    std::string installId_;
    Mark mark_;
    off_t observed_ = 0;
    std::map<off_t, std::int64_t> seen_;
    std::set<std::string> failures_;
    bool failing_ = false;
    FileDescriptor lock_;
};

} // namespace Engine
