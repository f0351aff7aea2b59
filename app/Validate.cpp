#include "app/Validate.hpp"

#include "app/CleanDataDirectory.hpp"
#include "app/LevelChecks.hpp"
#include "app/LevelFile.hpp"
#include "app/PlayLevel.hpp"
#include "game/AutoplaySession.hpp"
#include "game/GameManager.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using namespace Engine;

namespace {

/// What the game logs while a level is checked: its errors and warnings are problems of the level.
class LoggedTrouble {
public:
    // The sink keeps `this`, so the object must stay at one address until the destructor removes
    // the sink; hence no copying.
    LoggedTrouble()
        : sink_(Log::AddSink([this](LogLevel level, std::string_view line) {
              // Everything above or beside plain information counts as trouble, so a single
              // warning is enough to fail a level.
              if (level != LogLevel::Info) {
                  lines_.emplace_back(line);
              }
          }))
    {
    }
    ~LoggedTrouble() { Log::RemoveSink(sink_); }
    LoggedTrouble(const LoggedTrouble&) = delete;
    LoggedTrouble& operator=(const LoggedTrouble&) = delete;

    /// The lines logged since the last call.
    std::vector<std::string> Take() { return std::exchange(lines_, {}); }

private:
    std::vector<std::string> lines_;
    // Declared after `lines_`, so the vector already exists when the constructor registers a sink
    // that writes to it.
    int sink_;
};

struct Play {
    AutoplayOutcome outcome;
    /// How far along the curve the runner got.
    float distance = 0;
    float length = 0;
    /// How far along the curve the runner was each time a gate threw it back.
    std::vector<float> thrownBack;
};

// How far along the curve the runner is, and the curve's length; nothing without a runner on a curve.
std::optional<std::pair<float, float>> RunnerAlong()
{
    if (const Player* player = GameManager::Instance().player.Get(); player && player->spline) {
        const float length = player->spline->Length();
        return std::pair{std::clamp(player->position, 0.0f, 1.0f) * length, length};
    }
    return std::nullopt;
}

Play Measure(const AutoplayOutcome& outcome)
{
    Play play{outcome, 0, 0, {}};
    if (const auto along = RunnerAlong()) {
        std::tie(play.distance, play.length) = *along;
    }
    return play;
}

/// The bot plays the level; the places where gates threw the runner back are noted as the bot counts
/// them (the runner's speed falls at once).
Play PlayWithTheBot(HeadlessHost& host, Runtime& runtime, int frameLimit)
{
    AutoplaySession session(AutoplaySession::Settings{});
    std::vector<float> thrownBack;
    int counted = 0;
    int frames = 0;
    const auto note = [&] {
        session.Tick();
        if (const int rejected = session.Current().rejected; rejected > counted) {
            counted = rejected;
            if (const auto along = RunnerAlong()) {
                thrownBack.push_back(along->first);
            }
        }
    };
    note();
    host.Run(runtime, [&] {
        note();
        return ++frames < frameLimit && session.LevelsEnded() == 0;
    });
    Play play = Measure(session.Current());
    play.thrownBack = std::move(thrownBack);
    return play;
}

/// One line for each gate that threw the runner back (the one nearest to where it was thrown back),
/// naming the gate before it when that asks for another leg position: the legs had too little room.
std::vector<LevelProblem> ThrownBack(const std::vector<GateAlong>& gates, const Play& played)
{
    std::vector<int> times(gates.size(), 0);
    for (const float at : played.thrownBack) {
        const auto nearest = std::min_element(gates.begin(), gates.end(), [&](const auto& a, const auto& b) {
            return std::abs(a.distance - at) < std::abs(b.distance - at);
        });
        if (nearest != gates.end()) {
            ++times[static_cast<std::size_t>(nearest - gates.begin())];
        }
    }
    std::vector<LevelProblem> problems;
    for (std::size_t i = 0; i < gates.size(); ++i) {
        if (times[i] == 0) {
            continue;
        }
        const GateAlong& gate = gates[i];
        const std::string thrown =
            fmt::format("the gate threw the runner back {} time{}", times[i], times[i] == 1 ? "" : "s");
        // Gates are in order along the curve: the one before is the nearest earlier one.
        if (i > 0 && gates[i - 1].type != gate.type) {
            const GateAlong& before = gates[i - 1];
            problems.push_back({gate.path, "TrackPlacement", "distance",
                                fmt::format("{}: at {:.1f} it is {:.1f} after the gate '{}' (at {:.1f}), too "
                                            "close for the legs to change from {} to {}",
                                            thrown, gate.distance, gate.distance - before.distance,
                                            before.path, before.distance, before.type, gate.type)});
        } else {
            problems.push_back(
                {gate.path, "Shape", "type",
                 fmt::format("{}: the legs did not reach leg position {} in time", thrown, gate.type)});
        }
    }
    return problems;
}

/// The bot presses to start and never steers.
Play PlayWithoutSteering(HeadlessHost& host, Runtime& runtime, int frameLimit)
{
    AutoplayBot bot;
    // Called once, outside the loop, so the bot gets no later chance to move the legs.
    bot.Think();
    int frames = 0;
    // The count goes up before the comparison: with a limit of 3 the callback allows going on at 1
    // and 2 and stops at 3.
    host.Run(runtime,
             [&] { return ++frames < frameLimit && bot.GetResult() == AutoplayBot::Result::Playing; });
    AutoplayOutcome outcome;
    outcome.result = bot.GetResult();
    return Measure(outcome);
}

/// Every problem of one file, as lines; empty when it has none, with `summary` then saying how it played.
std::vector<std::string> Validate(const std::string& file, int frameLimit, std::string& summary)
{
    Runtime runtime;
    HeadlessHost host;
    LoggedTrouble logged;
    StoredSettings::DeleteAll();
    std::vector<std::string> lines;
    const auto add = [&](const LevelProblem& problem) { lines.push_back(ProblemLine(file, problem)); };
    const auto addLogged = [&] {
        for (const std::string& line : logged.Take()) {
            add({"", "", "", "the game reported: " + line});
        }
    };
    try {
        GameObject& level = ReadLevelFile(file);
        const std::string root = level.Name();
        const GameObject& built = BuildInSceneZero(level);
        for (const LevelProblem& problem : CheckLevel(built)) {
            add(problem);
        }
        addLogged();
        if (!lines.empty()) {
            return lines;
        }
        const std::vector<GateAlong> gates = GatesAlong(built);
        const Play played = PlayWithTheBot(host, runtime, frameLimit);
        addLogged();
        const AutoplayOutcome& o = played.outcome;
        std::vector<LevelProblem> thrownBack = ThrownBack(gates, played);
        if (thrownBack.empty() && o.rejected > 0) {
            thrownBack.push_back(
                {root, "", "",
                 fmt::format("the bot was thrown back by gates {} times: pieces too close for "
                             "the legs to change",
                             o.rejected)});
        }
        if (o.result == AutoplayBot::Result::Lost) {
            const GameObject* near = PieceNear(built, played.distance);
            add({near ? LevelPath(*near) : root, "", "",
                 fmt::format("the bot lost here, {:.1f} along the curve ({:.1f} long) after {:.1f} s",
                             played.distance, played.length, o.seconds)});
        } else if (o.result != AutoplayBot::Result::Won) {
            // Thrown back, the gates below say why; else the runner is too slow for the time given.
            const Player* runner = GameManager::Instance().player.Get();
            const bool slow = thrownBack.empty() && runner != nullptr;
            add({slow ? LevelPath(runner->gameObject()) : root, slow ? "Player" : "", slow ? "moveSpeed" : "",
                 fmt::format("the bot did not reach the end in {:.0f} s ({:.1f} of {:.1f} along the curve)",
                             o.seconds, played.distance, played.length)});
        }
        for (const LevelProblem& problem : thrownBack) {
            add(problem);
        }
        StoredSettings::DeleteAll();
        BuildInSceneZero(level);
        const Play idle = PlayWithoutSteering(host, runtime, frameLimit);
        addLogged();
        if (idle.outcome.result == AutoplayBot::Result::Won) {
            add({root, "", "", "won without steering: nothing on the track asks the legs to move"});
        }
        summary = fmt::format("{}: ok: the bot won in {:.1f} s, gates passed {}", file, o.seconds, o.passed);
    } catch (const FormatError& error) {
        lines.emplace_back(error.what());
    } catch (const std::exception& error) {
        addLogged();
        add({"", "", "", fmt::format("building or playing the level failed: {}", error.what())});
    }
    return lines;
}

} // namespace

int ValidateLevels(const std::vector<std::string>& files, const std::filesystem::path& dataDir,
                   int frameLimit)
{
    const std::unique_ptr<CleanDataDirectory> clean = CleanDataDirectory::Open(dataDir);
    if (!clean) {
        return 2;
    }
    // The report is the lines below: the game's own information lines stay off the terminal.
    Log::SetStderrEnabled(false);
    // Counts files, not lines: a file with five problems adds 1.
    int failing = 0;
    for (const std::string& file : files) {
        std::string summary;
        const std::vector<std::string> lines = Validate(file, frameLimit, summary);
        for (const std::string& line : lines) {
            std::printf("%s\n", line.c_str());
        }
        if (lines.empty()) {
            std::printf("%s\n", summary.c_str());
        }
        failing += lines.empty() ? 0 : 1;
        std::fflush(stdout);
    }
    if (files.size() > 1) {
        std::printf("%zu of %zu level files have problems\n", static_cast<std::size_t>(failing),
                    files.size());
    }
    return failing == 0 ? 0 : 1;
}
