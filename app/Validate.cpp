/*
 * Checks level files one after another and turns what goes wrong into printed lines and an exit
 * code. A file is read, built and checked, then played twice, and problems found before the first
 * play end its check there. Problems from the checks, the plays, exceptions and the game's log
 * gather in one vector; whether it is empty decides if the summary is printed and if the file
 * counts as failing. The clean data directory has to be open before the first file, because
 * checking a file wipes the stored settings.
 */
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
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>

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
};

Play Measure(const AutoplayOutcome& outcome)
{
    Play play{outcome};
    // Without a player or a spline both distances stay 0. Otherwise the position is a fraction of
    // the curve: 0.25 on a curve 80 long gives 20, and 1.02 is clamped to give 80.
    if (const Player* player = GameManager::Instance().player.Get(); player && player->spline) {
        play.length = player->spline->Length();
        play.distance = std::clamp(player->position, 0.0f, 1.0f) * play.length;
    }
    return play;
}

Play PlayWithTheBot(HeadlessHost& host, Runtime& runtime, int frameLimit)
{
    AutoplaySession session(AutoplaySession::Settings{});
    RunSession(host, runtime, session, frameLimit, true);
    return Measure(session.Current());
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
    // Last of the three locals, so it is destroyed first and its sink is gone before the host and
    // runtime are torn down.
    LoggedTrouble logged;
    StoredSettings::DeleteAll();
    std::vector<std::string> lines;
    const auto add = [&](const LevelProblem& problem) { lines.push_back(ProblemLine(file, problem)); };
    // Take() empties the store, so a logged line is reported once, after the stage that caused it.
    const auto addLogged = [&] {
        for (const std::string& line : logged.Take()) {
            add({"", "", "", "the game reported: " + line});
        }
    };
    try {
        GameObject& level = ReadLevelFile(file);
        const std::string root = level.Name();
        // `level` stays the source for the second build below; `built` is what the checks and the
        // search for a nearby piece look at.
        const GameObject& built = BuildInSceneZero(level);
        for (const LevelProblem& problem : CheckLevel(built)) {
            add(problem);
        }
        addLogged();
        // A level with problems so far is not played, so the bot's findings show up only once
        // these are gone.
        if (!lines.empty()) {
            return lines;
        }
        const Play played = PlayWithTheBot(host, runtime, frameLimit);
        addLogged();
        const AutoplayOutcome& o = played.outcome;
        if (o.result == AutoplayBot::Result::Lost) {
            // Names the piece near the place of the loss, or the root object when none is found.
            // Position 0.5 on a curve 120 long reads "60.0 along the curve (120.0 long)".
            const GameObject* near = PieceNear(built, played.distance);
            add({near ? LevelPath(*near) : root, "", "",
                 fmt::format("the bot lost here, {:.1f} along the curve ({:.1f} long) after {:.1f} s",
                             played.distance, played.length, o.seconds)});
        } else if (o.result != AutoplayBot::Result::Won) {
            add({root, "", "",
                 fmt::format("the bot did not reach the end in {:.0f} s ({:.1f} of {:.1f} along the curve)",
                             o.seconds, played.distance, played.length)});
        }
        // Tested apart from the result: a won run with one rejection still makes the file fail.
        if (o.rejected > 0) {
            add({root, "", "",
                 fmt::format(
                     "the bot was thrown back by gates {} times: pieces too close for the legs to change",
                     o.rejected)});
        }
        // The second play must not start from what the first one stored, nor from a level already
        // run through.
        StoredSettings::DeleteAll();
        BuildInSceneZero(level);
        const Play idle = PlayWithoutSteering(host, runtime, frameLimit);
        addLogged();
        // Only a win is a problem here; losing or running out of frames is what a sound level does
        // to an idle bot.
        if (idle.outcome.result == AutoplayBot::Result::Won) {
            add({root, "", "", "won without steering: nothing on the track asks the legs to move"});
        }
        summary = fmt::format("{}: ok: the bot won in {:.1f} s, gates passed {}", file, o.seconds, o.passed);
    } catch (const FormatError& error) {
        lines.emplace_back(error.what());
    } catch (const std::exception& error) {
        // Logged lines go in ahead of the exception's text, so the report keeps the order of
        // events.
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
