/*
 * Passes level starts and results straight to PublisherAnalytics, keeping no state.
 */
#include "game/Analytics.hpp"

#include "platform/services/PublisherAnalytics.hpp"

void Analytics::SendLevelStart(std::string_view level)
{
    Engine::PublisherAnalytics::GameStarted(level);
}

void Analytics::SendLevelComplete(std::string_view level, int score, bool levelComplete)
{
    // Float holds whole numbers exactly up to 16777216; a score of 16777217 arrives as 16777216.
    Engine::PublisherAnalytics::GameFinished(levelComplete, static_cast<float>(score), level);
}

void Analytics::SendLevelComplete(std::string_view level, float score, bool levelComplete)
{
    Engine::PublisherAnalytics::GameFinished(levelComplete, score, level);
}
