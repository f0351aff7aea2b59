/*
 * Keeps sent reports in memory behind one mutex, which Send, Reports and Clear share, so a test
 * can read while other threads send.
 */
#include "platform/services/AnalyticsRecorder.hpp"

namespace Engine {

AnalyticsRecorder::AnalyticsRecorder()
{
    // Installed without ownership: the recorder lives on the test's stack.
    previous_ =
        PublisherAnalytics::SetBackend(std::shared_ptr<AnalyticsBackend>(this, [](AnalyticsBackend*) {}));
}

AnalyticsRecorder::~AnalyticsRecorder()
{
    // Recorders whose lifetimes overlap must end in reverse order of creation, or one that has
    // already ended gets reinstalled.
    PublisherAnalytics::SetBackend(std::move(previous_));
}

void AnalyticsRecorder::Send(const AnalyticsReport& report)
{
    std::lock_guard lock(mutex_);
    reports_.push_back(report);
}

std::vector<AnalyticsReport> AnalyticsRecorder::Reports() const
{
    std::lock_guard lock(mutex_);
    return reports_;
}

void AnalyticsRecorder::Clear()
{
    std::lock_guard lock(mutex_);
    reports_.clear();
}

} // namespace Engine
