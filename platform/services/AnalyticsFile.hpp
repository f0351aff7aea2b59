/// @class Engine::AnalyticsFile
/// AnalyticsFile: an analytics backend that appends each report as one JSON line to a file, durably: the
/// line is written in one call and synced to disk before Send returns. A line torn by a crash or a power
/// cut can only be the last one; opening the file (at the next start) repairs it: a complete report that
/// only lacks its newline gets it, anything else is cut off with one warning, so later lines always start
/// on a line of their own. A write that fails half-way is cut back the same way, and a file that cannot be
/// repaired is not appended to (the next report tries again). The file is never opened through a link.
/// Failures are logged with the file's path, one line for each cause however many reports it costs (a
/// read-only folder fails every report alike); reports are never thrown back at the game.
#pragma once

#include "platform/services/PublisherAnalytics.hpp"
#include "platform/storage/FileDescriptor.hpp"

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AnalyticsFile final : public AnalyticsBackend {
public:
    /// The file's name in the data directory.
    static constexpr const char* FileName = "analytics.jsonl";

    /// Opens (creating it if needed) and repairs the file.
    explicit AnalyticsFile(std::filesystem::path path);
    AnalyticsFile(const AnalyticsFile&) = delete;
    AnalyticsFile& operator=(const AnalyticsFile&) = delete;

    /// Appends the report as one JSON line.
    void Send(const AnalyticsReport& report) override;
    /// The file written to.
    const std::filesystem::path& Path() const { return path_; }

    /// The reports of a file in order; a line that holds no report is skipped with a warning naming it.
    static std::vector<AnalyticsReport> ReadAll(const std::filesystem::path& path);

private:
    bool Open();
    /// Makes the file end with a whole line; false, after one error line, when it cannot.
    bool Repair();
    /// The error line for a failed step, unless a line already gave this reason.
    void Report(std::string_view step, const std::string& reason);

    std::mutex mutex_;
    std::filesystem::path path_;
    FileDescriptor file_;
    std::set<std::string> reported_;
};

} // namespace Engine
