// The splitrail executable: parses the command line, picks a host, loads scene 0 and runs the game.
#include "app/BenchFrames.hpp"
#include "game/AutoplayBot.hpp"
#include "game/GameManager.hpp"
#include "host/desktop/DesktopHost.hpp"
#include "host/desktop/DisplayError.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Application.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>

using namespace Engine;

namespace {

struct Options {
    bool headless = false;
    bool autoplay = false;
    std::optional<int> level;
    std::string levels;
    int frames = 60 * 120;
    std::string screenshot;
    std::string dataDir;
    std::string assets;
    std::optional<unsigned> seed;
};

struct Outcome {
    int level = 0;
    std::string templateName;
    AutoplayBot::Result result = AutoplayBot::Result::Playing;
    float seconds = 0;
    int passed = 0;
    int rejected = 0;
};

/// Plays the level the stored counter selects, headless, until it ends or the frames run out.
Outcome PlayOneLevel(HeadlessHost& host, const Options& options)
{
    Outcome outcome;
    outcome.level = StoredSettings::GetInt("Level") + 1;
    if (!SceneManager::LoadSceneNow(0)) {
        return outcome;
    }
    GameManager& manager = GameManager::Instance();
    if (!manager.levels.empty()) {
        const int count = static_cast<int>(manager.levels.size());
        const int index = ((outcome.level - 1) % count + count) % count;
        if (const GameObject* level = manager.levels[static_cast<std::size_t>(index)].Get()) {
            outcome.templateName = SceneManager::TemplateNameOf(*level).value_or(level->Name());
        }
    }
    AutoplayBot bot;
    int frames = 0;
    while (frames < options.frames) {
        if (options.autoplay) {
            bot.Think();
        }
        host.Run(1);
        ++frames;
        if (bot.Started() && bot.GetResult() != AutoplayBot::Result::Playing) {
            bot.Think();
            break;
        }
    }
    outcome.result = bot.GetResult();
    outcome.seconds = bot.Started() ? bot.Seconds() : Time::GameTime();
    outcome.passed = bot.GatesPassed();
    outcome.rejected = bot.GatesRejected();
    return outcome;
}

std::string Describe(const Outcome& o)
{
    return fmt::format("level {} ({}): {} after {:.1f} s, gates passed {}, gates rejected {}", o.level,
                       o.templateName, ToString(o.result), o.seconds, o.passed, o.rejected);
}

int PlayAllLevels(const Options& options)
{
    // Every template once, from a clean data directory, so the counter walks the whole list.
    const auto clean =
        std::filesystem::temp_directory_path() / fmt::format("splitrail-levels-{}", ::getpid());
    std::filesystem::create_directories(clean);
    Application::SetPersistentDataPath(options.dataDir.empty() ? clean
                                                               : std::filesystem::path(options.dataDir));
    StoredSettings::Close();
    StoredSettings::DeleteAll();

    // The table is the report: information lines stay off the terminal, warnings and errors still show.
    Log::SetStderrEnabled(false);
    Log::AddSink([](LogLevel level, std::string_view line) {
        if (level != LogLevel::Info) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    });

    HeadlessHost host;
    if (!SceneManager::LoadSceneList()) {
        return 1;
    }
    const int count = [] {
        SceneManager::LoadSceneNow(0);
        return static_cast<int>(GameManager::Instance().levels.size());
    }();
    std::printf("%-6s %-18s %-8s %8s %7s %9s\n", "level", "template", "result", "seconds", "passed",
                "rejected");
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const Outcome o = PlayOneLevel(host, options);
        std::printf("%-6d %-18s %-8s %8.1f %7d %9d\n", o.level, o.templateName.c_str(),
                    ToString(o.result).c_str(), o.seconds, o.passed, o.rejected);
        if (o.result != AutoplayBot::Result::Won) {
            ++failures;
            // A loss keeps the counter: move it on by hand so the table still covers every template.
            StoredSettings::SetInt("Level", StoredSettings::GetInt("Level") + 1);
        }
    }
    StoredSettings::Close();
    if (options.dataDir.empty()) {
        std::filesystem::remove_all(clean);
    }
    return failures == 0 ? 0 : 1;
}

/// Plays in a window (or offscreen, for a screenshot): the player's own game, or the bot's with
/// --autoplay, which moves on to the next level two seconds after each end.
int PlayInWindow(const Options& options, bool visible)
{
    Runtime runtime;
    DesktopHost host(540, 960, "splitrail", !visible);
    if (!SceneManager::LoadSceneList() || !SceneManager::LoadSceneNow(0)) {
        return 1;
    }
    auto bot = std::make_unique<AutoplayBot>();
    float endedAt = -1;
    int frames = 0;
    const int frameLimit = visible ? std::numeric_limits<int>::max() : options.frames;
    host.Run(runtime, [&] {
        ++frames;
        if (options.autoplay) {
            if (bot->Started() && bot->GetResult() != AutoplayBot::Result::Playing) {
                if (endedAt < 0) {
                    endedAt = Time::UnscaledTime();
                    std::printf("level %d: %s after %.1f s\n", StoredSettings::GetInt("Level"),
                                ToString(bot->GetResult()).c_str(), bot->Seconds());
                } else if (Time::UnscaledTime() - endedAt > 2) {
                    bot->PressRetry();
                    bot = std::make_unique<AutoplayBot>();
                    endedAt = -1;
                }
            } else {
                bot->Think();
            }
        }
        return frames < frameLimit;
    });
    if (!options.screenshot.empty()) {
        host.RenderOnce(runtime);
        if (!host.SaveScreenshot(options.screenshot)) {
            return 1;
        }
        std::printf("screenshot written to %s\n", options.screenshot.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto code = BenchFrames::RunIfAsked(argc, argv)) {
        return *code;
    }
    CLI::App app{
        "splitrail: a one-finger runner. Drag sideways to spread or close the legs and pass the gates."};
    Options options;
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_flag("--autoplay", options.autoplay, "Let the built-in bot play");
    app.add_option("--level", options.level, "Jump to level N (stores the level counter as N - 1)")
        ->check(CLI::PositiveNumber);
    app.add_option("--levels", options.levels,
                   "'all': play every level once from a clean start and print a table")
        ->check(CLI::IsMember({"all"}));
    app.add_option("--frames", options.frames, "Most frames to run headless")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame");
    app.add_option("--data-dir", options.dataDir, "Directory for the stored settings and save files");
    app.add_option("--assets", options.assets,
                   "Directory of the game's data (default: the installed assets)");
    app.add_option("--seed", options.seed, "Seed of the random generator");
    CLI11_PARSE(app, argc, argv);

    if (!options.assets.empty()) {
        Resources::SetAssetsDirectory(options.assets);
    }
    if (!options.dataDir.empty()) {
        Application::SetPersistentDataPath(options.dataDir);
    }
    if (options.seed) {
        Random::InitState(*options.seed);
    }
    if (options.levels == "all") {
        options.autoplay = true;
        return PlayAllLevels(options);
    }
    if (options.level) {
        StoredSettings::SetInt("Level", *options.level - 1);
    }

    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if ((!options.headless && display) || !options.screenshot.empty()) {
        try {
            return PlayInWindow(options, !options.headless && display);
        } catch (const DisplayError& error) {
            std::fprintf(stderr, "no window (%s): playing headless\n", error.what());
        }
    }

    HeadlessHost host;
    if (!SceneManager::LoadSceneList()) {
        return 1;
    }
    const Outcome outcome = PlayOneLevel(host, options);
    std::printf("%s\n", Describe(outcome).c_str());
    return outcome.result == AutoplayBot::Result::Won || !options.autoplay ? 0 : 1;
}
