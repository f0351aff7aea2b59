/// @file
/// AnalyticsDelivery: the rules of delivering the analytics queue, apart from how a request travels, so
/// that a thread with a blocking transport (desktop, headless) and a page's frame with the browser's fetch
/// share them. Reports go in batches as rows of "INSERT INTO splitrail.reports FORMAT JSONEachRow": the
/// report's id, the install id and the report's number, then the report's own fields in the file's order
/// (the properties as one JSON text), then the time it was first seen when known. A batch counts as
/// delivered only when the server answers 200 with nothing else; then the queue's mark moves. Until then
/// failures wait longer each time (one log line per cause) and the same rows, with the same ids, go again.
/// One thread at a time.
#pragma once

#include "platform/services/AnalyticsEndpoint.hpp"
#include "platform/services/AnalyticsQueue.hpp"
#include "platform/services/HttpTransport.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Engine {

/// Turns one data directory's analytics queue into requests and their answers into marks.
class AnalyticsDelivery {
public:
    /// What and where it delivers, and how it paces itself.
    struct Settings {
        /// Where reports go.
        AnalyticsEndpoint endpoint;
        /// The directory of "analytics.jsonl".
        std::filesystem::path directory;
        /// The anonymous id the report ids start with.
        std::string installId;
        /// Most reports in one request.
        std::size_t batchReports = 500;
        /// About the most bytes of lines in one request.
        std::size_t batchBytes = std::size_t{256} * 1024;
        /// The wait after a first failure; it doubles with each further one.
        std::chrono::milliseconds firstBackoff{1000};
        /// The longest wait between tries.
        std::chrono::milliseconds longestBackoff{60000};
        /// After a delivery, how long the next waits unless a full batch is ready or a flush asks: a
        /// player online then sends a request every few seconds at most, not one a report.
        std::chrono::milliseconds linger{5000};
        /// After a look that found nothing to send (or another process sending), how long the next look
        /// waits: a page asks every frame, and each look reads the mark and the file's first line.
        std::chrono::milliseconds idle{250};
    };

    /// How a try went. Idle: nothing to send; Delivered: a full batch went (more may wait); Caught: the
    /// last of the queue went; Failed: nothing was marked; Busy: another process delivers; Waiting: the
    /// next try is not due yet.
    enum class Outcome { Idle, Delivered, Caught, Failed, Busy, Waiting };

    /// The database statement of an upload.
    static constexpr const char* Insert = "INSERT INTO splitrail.reports FORMAT JSONEachRow";

    /// Opens the queue now, so that every report written from here on has its time.
    explicit AnalyticsDelivery(Settings settings);
    ~AnalyticsDelivery();
    AnalyticsDelivery(const AnalyticsDelivery&) = delete;
    AnalyticsDelivery& operator=(const AnalyticsDelivery&) = delete;

    /// Notes the time of reports written since the last look.
    void Observe(std::chrono::system_clock::time_point now);
    /// The request to send now; nothing, with `why`, when none is due, there is nothing to send, another
    /// process delivers or the queue cannot be read. `now` ignores the wait of a backoff or a linger.
    std::optional<HttpRequest> Begin(std::chrono::steady_clock::time_point at, bool now, Outcome& why);
    /// What the answer to Begin's request means; moves the mark when it acknowledges the batch.
    Outcome End(const HttpResponse& response, std::chrono::steady_clock::time_point at);
    /// Reports delivered so far.
    std::uint64_t Delivered() const { return delivered_; }

private:
    void Fail(const std::string& key, const std::string& line);
    void Wait(std::chrono::steady_clock::time_point at, Outcome outcome);

    Settings settings_;
    std::string insertUrl_;
    std::unique_ptr<AnalyticsQueue> queue_;
    std::uint64_t delivered_ = 0;
    int failuresInRow_ = 0;
    std::set<std::string> causes_;
    std::chrono::steady_clock::time_point nextTry_{};
    /// The last report of the batch in flight, and how many it holds.
    std::optional<AnalyticsQueue::Pending> last_;
    std::size_t batchSize_ = 0;
    std::uint32_t jitter_ = 0;
};

} // namespace Engine
