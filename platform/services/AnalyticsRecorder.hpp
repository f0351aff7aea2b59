/// @class Engine::AnalyticsRecorder
/// AnalyticsRecorder: an analytics backend for tests. While it lives it is the installed backend and keeps
/// every report in order (nothing reaches the file); on destruction it puts the previous backend back.
#pragma once

#include "platform/services/PublisherAnalytics.hpp"

#include <mutex>
#include <vector>

namespace Engine {

class AnalyticsRecorder final : public AnalyticsBackend {
public:
    AnalyticsRecorder();
    ~AnalyticsRecorder() override;
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    /// Keeps the report.
    void Send(const AnalyticsReport& report) override;
    /// The reports kept, in order.
    std::vector<AnalyticsReport> Reports() const;
    /// Forgets the reports kept.
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<AnalyticsReport> reports_;
    std::shared_ptr<AnalyticsBackend> previous_;
};

} // namespace Engine
