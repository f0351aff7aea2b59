#include "app/AllLevels.hpp"

#include "app/CleanDataDirectory.hpp"
#include "app/Crowd.hpp"
#include "app/DifficultySearch.hpp"
#include "app/PlayLevel.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;

namespace {

// The difficulty figure: the shortest look-ahead with which a bot of a person's reaction time still wins,
// found on a grid of LookAheadStep seconds, at most LookAheadSteps of them.
constexpr float Reaction = 0.25f;
constexpr float LookAheadStep = 0.05f;
constexpr int LookAheadSteps = 60;
// The crowd is the same every run: its players are drawn from this seed.
constexpr std::uint32_t CrowdSeed = 2027;

/// Stores the level counter unless it is stored already: a run that did not win left it so, and a stored
/// write waits for the disk.
void StoreProgress(int counter)
{
    if (LevelProgress::Stored().Counter() != counter) {
        LevelProgress(counter).Store();
    }
}

/// One fresh run of the level at `counter` by a bot that sees `steps` grid steps ahead; nothing when
/// the scene does not load.
std::optional<bool> WinsSeeing(HeadlessHost& host, Runtime& runtime, int counter, int steps, int frameLimit)
{
    StoreProgress(counter);
    AutoplayBot::Human human;
    human.reactionSeconds = Reaction;
    human.lookAheadSeconds = LookAheadStep * static_cast<float>(steps);
    const std::optional<AutoplayOutcome> o = PlayOneLevel(host, runtime, true, frameLimit, human);
    if (!o) {
        return std::nullopt;
    }
    return o->result == AutoplayBot::Result::Won;
}

/// The difficulty figure of the level at `counter`, in grid steps (nothing: even the longest look-ahead
/// loses), searched from `guess`. Nothing at all when the scene does not load.
std::optional<DifficultySearch::Found> Difficulty(HeadlessHost& host, Runtime& runtime, int counter,
                                                  int guess, int frameLimit)
{
    return DifficultySearch::Smallest(LookAheadSteps, guess, [&](int steps) {
        return WinsSeeing(host, runtime, counter, steps, frameLimit);
    });
}

std::string WinRateText(const Crowd::Tally& tally)
{
    if (tally.players == 0) {
        return "-";
    }
    return fmt::format("{:.1f}% of {}", 100.0 * tally.wins / tally.players, tally.players);
}

std::string DifficultyText(const DifficultySearch::Found& found)
{
    if (!found.steps) {
        return "-";
    }
    return fmt::format("{:.2f}", LookAheadStep * static_cast<float>(*found.steps));
}

} // namespace

int PlayAllLevels(const std::filesystem::path& dataDir, int frameLimit, int crowd)
{
    // Every template once, from a clean data directory, so the progress walks the whole list.
    const std::unique_ptr<CleanDataDirectory> clean = CleanDataDirectory::Open(dataDir);
    if (!clean) {
        return 1;
    }

    // The table is the report: information lines stay off the terminal, warnings and errors still show.
    Log::SetStderrEnabled(false);
    Log::AddSink([](LogLevel level, std::string_view line) {
        if (level != LogLevel::Info) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    });

    // Nothing of these runs is ever drawn: what only dresses the levels is left out of them.
    Application::SetDrawsFrames(false);
    Runtime runtime;
    HeadlessHost host;
    if (!LoadSceneList() || !LoadFirstScene()) {
        return 1;
    }
    const int count = static_cast<int>(GameManager::Instance().levels.size());
    if (count == 0) {
        std::fprintf(stderr, "splitrail: scene 0 has no level templates: nothing to play\n");
        return 1;
    }
    // The crowd plays in processes of its own while this one plays the perfect bot's rows.
    const std::filesystem::path data = Application::PersistentDataPath();
    StoredSettings::Close();
    const std::optional<std::vector<Crowd::Tally>> tallies =
        Crowd::Play(count, Crowd::Draw(crowd, CrowdSeed), frameLimit, data,
                    static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    if (!tallies || !StoredSettings::Open(data / StoredSettings::FileName)) {
        return 1;
    }
    std::printf("%-6s %-18s %-8s %8s %7s %9s %10s %11s %15s\n", "level", "template", "result", "seconds",
                "passed", "rejected", "difficulty", "decisions/s", "first-try wins");
    int failures = 0;
    // The levels get harder in play order: each search starts from the figure before it.
    int guess = 0;
    for (int i = 0; i < count; ++i) {
        // Each template from its own counter, so a loss still leaves the table covering every template.
        StoreProgress(i);
        const std::optional<AutoplayOutcome> o = PlayOneLevel(host, runtime, true, frameLimit);
        const std::optional<DifficultySearch::Found> difficulty =
            o ? Difficulty(host, runtime, i, guess, frameLimit) : std::nullopt;
        if (!difficulty) {
            return 1;
        }
        guess = difficulty->steps.value_or(LookAheadSteps);
        const double perSecond = o->seconds > 0 ? o->decisions / o->seconds : 0.0;
        std::printf("%-6lld %-18s %-8s %8.1f %7d %9d %10s %11.2f %15s\n", static_cast<long long>(o->level),
                    o->templateName.c_str(), ToString(o->result).c_str(), o->seconds, o->passed, o->rejected,
                    DifficultyText(*difficulty).c_str(), perSecond,
                    WinRateText((*tallies)[static_cast<std::size_t>(i)]).c_str());
        std::fflush(stdout);
        if (o->result != AutoplayBot::Result::Won) {
            ++failures;
        }
    }
    LevelProgress(count).Store();
    return failures == 0 ? 0 : 1;
}
