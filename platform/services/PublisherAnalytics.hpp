/// @class Engine::PublisherAnalytics
/// PublisherAnalytics: the publisher's analytics SDK as game code sees it: a game-started report and a
/// game-finished report, both fire-and-forget (nothing is returned, and a failing backend is reported on
/// the log, never to the game). Without an installed backend the reports go to the durable file
/// "analytics.jsonl" in the persistent data directory (AnalyticsFile), followed if that directory changes.
/// Safe to call from any thread.
#pragma once

#include "platform/services/AnalyticsReport.hpp"

#include <memory>
#include <string_view>

namespace Engine {

/// Where reports go; hosts and tests may install their own.
class AnalyticsBackend {
public:
    virtual ~AnalyticsBackend() = default;
    /// Sends one report.
    virtual void Send(const AnalyticsReport& report) = 0;
};

class PublisherAnalytics {
public:
    /// The SDK's game-started report, with the level number alone.
    static void GameStarted(std::string_view level);
    /// The SDK's game-finished report, arguments in the SDK's order.
    static void GameFinished(bool levelComplete, float score, std::string_view level,
                             const AnalyticsProperties& properties = {});
    /// Sends the report to the installed backend.
    static void Send(const AnalyticsReport& report);

    /// Installs a backend (nullptr: back to the data-directory file); returns the one it replaces.
    static std::shared_ptr<AnalyticsBackend> SetBackend(std::shared_ptr<AnalyticsBackend> backend);
};

} // namespace Engine
