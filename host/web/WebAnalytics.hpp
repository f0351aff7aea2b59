/// @file
/// WebAnalytics: the page's analytics delivery. The queue is the page's own lasting "analytics.jsonl";
/// each frame looks at it (cheap) and, when a batch is due and none is in flight, starts one fetch, whose
/// answer a later frame reads, so the game never waits on the network. The endpoint is the stored setting
/// "AnalyticsUrl", or the page's `?analytics=URL` when that URL is on the page's own origin (a link can
/// never send a player's reports elsewhere). The page should reach the database through the publisher's
/// collector on its origin, which adds the account: a credentials file in the page's data is used, but
/// a browser's files are readable by its user.
#pragma once

#include "platform/services/AnalyticsDelivery.hpp"

#include <memory>

namespace Engine {

/// Delivers the page's analytics queue a fetch at a time.
class WebAnalytics {
public:
    /// The page's delivery, or nullptr when no endpoint is configured.
    static std::unique_ptr<WebAnalytics> Start();

    /// Delivers with `settings`; Start() makes them from the page's configuration.
    explicit WebAnalytics(AnalyticsDelivery::Settings settings);

    /// Once a frame: reads an answer that came, or starts the next request that is due.
    void Frame();

private:
    AnalyticsDelivery delivery_;
    bool inFlight_ = false;
};

} // namespace Engine
