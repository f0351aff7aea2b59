#include "game/AutoplaySession.hpp"

#include "game/GameManager.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"

#include <fmt/format.h>

#include <utility>

using namespace Engine;

std::string Describe(const AutoplayOutcome& o)
{
    return fmt::format("level {} ({}): {} after {:.1f} s, gates passed {}, gates rejected {}", o.level,
                       o.templateName, ToString(o.result), o.seconds, o.passed, o.rejected);
}

AutoplaySession::AutoplaySession(Settings settings) : settings_(std::move(settings)), bot_(settings_.human) {}

void AutoplaySession::Tick()
{
    const auto act = [this] { settings_.steer ? bot_.Think() : bot_.Watch(); };
    if (endedAt_) {
        if (settings_.steer && !retried_) {
            if (settings_.retryAfterSeconds &&
                Time::UnscaledTime() - *endedAt_ > *settings_.retryAfterSeconds) {
                bot_.PressRetry();
                retried_ = true;
            }
            return;
        }
        // The press reloads the scene at the end of the next frame: a new bot for the new level once the
        // old level's manager has gone with its scene, never a second report of the old one.
        if (endedManager_) {
            return;
        }
        bot_ = AutoplayBot(settings_.human);
        endedAt_.reset();
        retried_ = false;
    }
    if (bot_.Started() && bot_.GetResult() != AutoplayBot::Result::Playing) {
        // One more thought notes the end time and lifts the finger.
        act();
        endedAt_ = Time::UnscaledTime();
        endedManager_ = &GameManager::Instance();
        ended_ = Measure();
        ++levelsEnded_;
        if (settings_.onLevelEnd) {
            settings_.onLevelEnd(ended_);
        }
        return;
    }
    act();
}

AutoplayOutcome AutoplaySession::Current() const
{
    return endedAt_ ? ended_ : Measure();
}

AutoplayOutcome AutoplaySession::Measure() const
{
    const GameManager& manager = GameManager::Instance();
    AutoplayOutcome outcome;
    outcome.level = manager.BuiltProgress().LevelNumber();
    if (const GameObject* level = manager.BuiltTemplate()) {
        outcome.templateName = SceneManager::TemplateNameOf(*level).value_or(level->Name());
    }
    outcome.result = bot_.GetResult();
    outcome.seconds = bot_.Started() ? bot_.Seconds() : Time::GameTime();
    outcome.passed = bot_.GatesPassed();
    outcome.rejected = bot_.GatesRejected();
    outcome.decisions = bot_.Decisions();
    return outcome;
}
