// AutoplaySession: the bot at play, on whatever host runs the frames. The host calls Tick() once before
// its first frame and after every frame: the session reads how the frame left the level and queues the
// bot's input for the next one. Each level that ends gives one AutoplayOutcome, its level number and
// template taken from the GameManager that built it. With `retryAfterSeconds` the session presses the end
// panel's button that many seconds of unscaled time after the end and plays the level the reload builds.
#pragma once

#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "platform/core/Ref.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct AutoplayOutcome {
    std::int64_t level = 0;
    /// The name the template was loaded under ("levels/Level03"), else its object's name.
    std::string templateName;
    AutoplayBot::Result result = AutoplayBot::Result::Playing;
    /// Game-clock seconds from the bot's first press to the end (or to now).
    float seconds = 0;
    int passed = 0;
    int rejected = 0;
    /// How many times the level asks for another leg position (AutoplayBot::Decisions).
    int decisions = 0;
};

/// The one-line result: "level 3 (levels/Level03): won after 31.7 s, gates passed 5, gates rejected 0".
std::string Describe(const AutoplayOutcome& outcome);

class AutoplaySession {
public:
    struct Settings {
        /// False: the bot only watches and keeps the score of whoever plays (a player, a replay); the level
        /// waits for their press, and the next level for their retry.
        bool steer = true;
        /// How the bot plays; the default sees the whole track and acts at once.
        AutoplayBot::Human human;
        /// Nothing: the session stops playing once a level has ended.
        std::optional<float> retryAfterSeconds;
        /// Called once for each level that ends.
        std::function<void(const AutoplayOutcome&)> onLevelEnd;
    };

    explicit AutoplaySession(Settings settings);

    /// Between two frames, and once before the first.
    void Tick();

    int LevelsEnded() const { return levelsEnded_; }
    /// The level being played as it stands; between an end and the next level, the one that ended.
    AutoplayOutcome Current() const;

private:
    AutoplayOutcome Measure() const;

    Settings settings_;
    AutoplayBot bot_;
    /// Unscaled time of the last level's end, until the next level starts.
    std::optional<float> endedAt_;
    Engine::Ref<GameManager> endedManager_;
    bool retried_ = false;
    AutoplayOutcome ended_;
    int levelsEnded_ = 0;
};
