/// @file
/// AnalyticsUploader: delivers the reports of the durable analytics file to the analytics database, on a
/// thread of its own, so the game never waits on the network. Reports go in batches as rows of
/// "INSERT INTO splitrail.reports FORMAT JSONEachRow": the report's own fields in the file's order (the
/// properties as one JSON text), after the report's id, the install id and the report's number, and
/// before the time it was first seen when that is known. A batch counts as delivered only when the server
/// answers 200 with nothing else; then the queue's mark moves. Until then failures wait longer each time
/// (one log line per cause per run) and the same rows, with the same ids, are sent again.
#pragma once

#include "platform/services/AnalyticsEndpoint.hpp"
#include "platform/services/HttpTransport.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace Engine {

class AnalyticsQueue;

/// Delivers one data directory's reports in the background.
class AnalyticsUploader {
public:
    /// What and where it delivers, and how it paces itself.
    struct Settings {
        /// Where reports go.
        AnalyticsEndpoint endpoint;
        /// The directory of "analytics.jsonl".
        std::filesystem::path directory;
        /// The anonymous id the report ids start with.
        std::string installId;
        /// How requests go out.
        std::shared_ptr<HttpTransport> transport;
        /// Most reports in one request.
        std::size_t batchReports = 500;
        /// About the most bytes of lines in one request.
        std::size_t batchBytes = 256 * 1024;
        /// The wait after a first failure; it doubles with each further one.
        std::chrono::milliseconds firstBackoff{1000};
        /// The longest wait between tries.
        std::chrono::milliseconds longestBackoff{60000};
        /// How often the file is looked at for new reports.
        std::chrono::milliseconds poll{250};
        /// After a delivery, how long the next waits unless a full batch is ready or a flush asks: a
        /// player online then sends a request every few seconds at most, not one a report.
        std::chrono::milliseconds linger{5000};
    };

    /// The stored setting of the anonymous install id, made once per data directory.
    static constexpr const char* InstallIdKey = "AnalyticsInstallId";
    /// The install id of the stored settings, made and stored on first use (call on the main thread).
    static std::string InstallId();

    /// Starts delivering at once.
    explicit AnalyticsUploader(Settings settings);
    /// Stops: a transfer in flight is abandoned (its rows are sent again by the next run).
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    /// Wakes the thread; never blocks on it.
    void Notify();
    /// Tries now, whatever the backoff, until everything is delivered, a try fails or `budget` is spent;
    /// true when nothing is left to send. For the end of a run and for tools.
    bool Flush(std::chrono::milliseconds budget);
    /// Reports delivered by this uploader.
    std::uint64_t Delivered() const;

    /// The database statement of an upload.
    static constexpr const char* Insert = "INSERT INTO splitrail.reports FORMAT JSONEachRow";

private:
    /// Idle: nothing to send; Delivered: a full batch went (more may wait); Caught: the last of the queue
    /// went; Failed: nothing was marked; Busy: another process delivers.
    enum class Outcome { Idle, Delivered, Caught, Failed, Busy };

    void Loop();
    /// One batch: sent, acknowledged and marked, or failed.
    Outcome Attempt(AnalyticsQueue& queue);
    void Fail(const std::string& key, const std::string& line);

    Settings settings_;
    std::string insertUrl_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    bool flushWanted_ = false;
    int flushRound_ = 0;
    int finishedRound_ = 0;
    bool lastEmpty_ = false;
    std::atomic<bool> stop_{false};
    std::uint64_t delivered_ = 0;
    int failuresInRow_ = 0;
    std::set<std::string> causes_;
    std::unique_ptr<AnalyticsQueue> queue_;
    std::thread thread_;
};

} // namespace Engine
