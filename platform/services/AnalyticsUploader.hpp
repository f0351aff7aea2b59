/// @file
/// AnalyticsUploader: delivers the reports of the durable analytics file to the analytics database on a
/// thread of its own, through a blocking transport, so the game never waits on the network. What is sent,
/// when it counts as delivered and how failures wait are AnalyticsDelivery's rules.
#pragma once

#include "platform/services/AnalyticsDelivery.hpp"
#include "platform/services/HttpTransport.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Engine {

/// Delivers one data directory's reports in the background.
class AnalyticsUploader {
public:
    /// The delivery's settings, how requests go out, and how often the file is looked at.
    struct Settings : AnalyticsDelivery::Settings {
        /// How requests go out.
        std::shared_ptr<HttpTransport> transport;
        /// How often the file is looked at for new reports.
        std::chrono::milliseconds poll{250};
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

private:
    using Outcome = AnalyticsDelivery::Outcome;

    void Loop();

    std::shared_ptr<HttpTransport> transport_;
    std::chrono::milliseconds poll_;
    AnalyticsDelivery delivery_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable flushed_;
    bool flushWanted_ = false;
    int flushRound_ = 0;
    int finishedRound_ = 0;
    bool lastEmpty_ = false;
    std::uint64_t delivered_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace Engine
