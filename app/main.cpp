// The splitrail executable: parses the command line, picks a host, loads scene 0 and runs the game.
#include "app/AllLevels.hpp"
#include "app/AnalyticsTools.hpp"
#include "app/BenchFrames.hpp"
#include "app/LevelTools.hpp"
#include "app/PlayLevel.hpp"
#include "app/Replay.hpp"
#include "app/RunRecording.hpp"
#include "debug/DebugLayer.hpp"
#include "game/AutoplaySession.hpp"
#include "game/LevelProgress.hpp"
#include "host/desktop/DesktopHost.hpp"
#include "host/gl/DisplayError.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Random.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"
#include "platform/storage/Resources.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

using namespace Engine;

namespace {

// What the command line asked for. An empty optional, or an empty path, means the option was not
// given. The default of 7200 frames is two minutes at 60 frames a second.
struct Options {
    bool headless = false;
    bool autoplay = false;
    std::optional<int> level;
    std::string levels;
    int frames = 60 * 120;
    int crowd = 200;
    std::string screenshot;
    std::string dataDir;
    std::string assets;
    std::optional<unsigned> seed;
    std::string record;
    std::string replay;
    std::string debug;
    bool mute = false;
    std::string analyticsUrl;
};

/// Plays in a window (or offscreen, for a screenshot): the player's own game, or the bot's with
/// --autoplay, which moves on to the next level two seconds after each end. Only a visible window is
/// heard, and not with --mute.
int PlayInWindow(const Options& options, bool visible)
{
    // Declared before the recorder, so it is destroyed after it: the recorder holds a reference to
    // an event system.
    Runtime runtime;
    DesktopHost host(540, 960, "splitrail", !visible);
    host.SetLetterboxed(true); // the game's portrait shape, whatever the window's
    if (visible && !options.mute) {
        host.EnableSound();
    }
    if (!LoadSceneList() || !LoadFirstScene()) {
        return 1;
    }
    std::unique_ptr<RunRecorder> recorder;
    if (!options.record.empty()) {
        // The window's frames otherwise follow the wall clock, but a replay needs each frame to
        // last what the header says. The seed can be read below because Run draws one whenever
        // --record comes without --seed.
        host.SetFixedFrameSeconds(RecordedFrameSeconds);
        recorder =
            RunRecorder::Start(options.record, runtime,
                               {host.PixelWidth(), host.PixelHeight(), RecordedFrameSeconds, *options.seed});
        if (!recorder) {
            return 1;
        }
    }
    // A visible window has in effect no frame limit, so --frames bounds only the offscreen run.
    const int frameLimit = visible ? std::numeric_limits<int>::max() : options.frames;
    AutoplaySession::Settings settings;
    if (options.autoplay) {
        settings.retryAfterSeconds = 2.0f;
    }
    // A player's own game is watched only to score a recording.
    settings.steer = options.autoplay;
    if (options.autoplay || recorder) {
        settings.onLevelEnd = [](const AutoplayOutcome& outcome) {
            std::printf("%s\n", Describe(outcome).c_str());
            // Flushed so that each result shows at once, even when stdout goes to a file or a
            // pipe.
            std::fflush(stdout);
        };
    }
    AutoplaySession session(std::move(settings));
    RunSession(host, runtime, session, frameLimit, false);
    // A recording that could not be finished ends the run with 1, before any screenshot is taken.
    if (recorder && !recorder->Finish(Describe(session.Current()))) {
        return 1;
    }
    if (!options.screenshot.empty()) {
        host.RenderOnce(runtime);
        if (!host.SaveScreenshot(options.screenshot)) {
            return 1;
        }
        std::printf("screenshot written to %s\n", options.screenshot.c_str());
    }
    return 0;
}

/// The level the stored progress selects, headless: one line of result.
int PlayHeadless(const Options& options)
{
    Runtime runtime;
    HeadlessHost host;
    if (!LoadSceneList()) {
        return 1;
    }
    std::unique_ptr<RunRecorder> recorder;
    if (!options.record.empty()) {
        // The header takes the screen size and frame length in use here, not the window's
        // constants, so that a replay can match them.
        recorder = RunRecorder::Start(
            options.record, runtime, {Screen::Width(), Screen::Height(), host.FrameSeconds(), *options.seed});
        if (!recorder) {
            return 1;
        }
    }
    const std::optional<AutoplayOutcome> outcome =
        PlayOneLevel(host, runtime, options.autoplay, options.frames);
    // The outcome is checked first because the recording's end line is made from it.
    if (!outcome || (recorder && !recorder->Finish(Describe(*outcome)))) {
        return 1;
    }
    std::printf("%s\n", Describe(*outcome).c_str());
    // Only the bot is judged: with --autoplay anything but a win exits with 1, while a run without
    // it exits with 0 however it ended.
    return outcome->result == AutoplayBot::Result::Won || !options.autoplay ? 0 : 1;
}

// Parses the command line and takes the first kind of run that was asked for, in this order:
// benchmark, a tool's command, all levels, replay, then the stored level in a window or headless.
// An early return skips all that follows, so the directories and the seed have to be set above the
// first branch that uses them.
int Run(int argc, char** argv)
{
    if (const auto code = BenchFrames::RunIfAsked(argc, argv)) {
        return *code;
    }
    CLI::App app{
        "splitrail: a one-finger runner. Drag sideways to spread or close the legs and pass the gates."};
    app.footer("Examples:\n"
               "  splitrail validate assets/levels/*.json\n"
               "  splitrail preview assets/levels/Level03.json --out level3.png\n"
               "  splitrail --autoplay --record run.jsonl, then splitrail --replay run.jsonl");
    Options options;
    app.add_flag("--headless", options.headless, "Run without a window");
    app.add_flag("--autoplay", options.autoplay, "Let the built-in bot play");
    app.add_option("--level", options.level, "Jump to level N (stores the level counter as N - 1)")
        ->check(CLI::PositiveNumber);
    app.add_option("--levels", options.levels,
                   "'all': play every level once from a clean start and print a table")
        ->check(CLI::IsMember({"all"}));
    app.add_option("--crowd", options.crowd, "Simulated players a level in the --levels all table")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--frames", options.frames, "Most frames to run headless")->check(CLI::PositiveNumber);
    app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame");
    app.add_option("--data-dir", options.dataDir, "Directory for the stored settings and save files");
    app.add_option("--assets", options.assets,
                   "Directory of the game's data (default: the installed assets)");
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_option("--record", options.record,
                   "Write the run's pointer input with its frames to FILE (JSON lines), for --replay");
    // The recording's header already holds the level to start from, so --level is refused beside
    // it.
    app.add_option("--replay", options.replay,
                   "Play a recorded run's input back (headless, or in a window with a display or "
                   "--screenshot); it ends with the recorded result line")
        ->excludes("--record")
        ->excludes("--level");
    // Both get the parser before CLI11_PARSE runs, as anything they add to it must be in place by
    // then.
    const LevelTools tools(app);
    const AnalyticsTools analyticsTools(app);
    app.add_option("--analytics-url", options.analyticsUrl,
                   "Upload the analytics reports to this database endpoint (http or https; default: the "
                   "stored setting AnalyticsUrl, else none)");
    // The option object is kept because a bare --debug, which expected(0, 1) permits, carries no
    // value: its count tells that case from no --debug at all.
    CLI::Option* debug = app.add_option("--debug", options.debug,
                                        "Show the developer tools (debug panel, frame-rate counter, value "
                                        "watcher); --debug=panel also opens the panel")
                             ->expected(0, 1)
                             ->type_name("[=panel]")
                             ->check(CLI::IsMember({"panel"}));
    app.add_flag("--mute", options.mute, "Play without sound");
    // On --help or a parse error this macro returns from Run with the parser's exit code, so the
    // options used below have passed their checks.
    CLI11_PARSE(app, argc, argv);

    if (!options.assets.empty()) {
        Resources::SetAssetsDirectory(options.assets);
    }
    if (!options.dataDir.empty()) {
        Application::SetPersistentDataPath(options.dataDir);
    }
    if (!options.record.empty() && !options.seed) {
        // A replay needs the seed the recorded run had.
        options.seed = std::random_device{}();
    }
    if (options.seed) {
        Random::InitState(*options.seed);
    }
    if (const std::optional<int> code = tools.Run(options.dataDir, options.frames)) {
        return *code;
    }
    if (const std::optional<int> code = analyticsTools.Run(options.analyticsUrl)) {
        return *code;
    }
    DebugLayer::SetMode(debug->count() == 0        ? DebugLayer::Mode::Hidden
                        : options.debug == "panel" ? DebugLayer::Mode::PanelOpen
                                                   : DebugLayer::Mode::Shown);
    if (options.levels == "all") {
        return PlayAllLevels(options.dataDir, options.frames, options.crowd);
    }
    // A window where there is a display to show it, or unseen for a screenshot.
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    const bool visible = !options.headless && display;
    // With --headless and --screenshot on a machine with a display, visible is false but window is
    // true, and the run is drawn offscreen.
    const bool window = visible || !options.screenshot.empty();
    // Returns before --level is stored and before the uploader starts, so a replay does neither
    // here.
    if (!options.replay.empty()) {
        return ReplayRun({options.replay, options.dataDir, window, visible, options.screenshot});
    }
    // This changes the stored progress, from which the play below takes its level, and is not
    // undone afterwards.
    if (options.level) {
        LevelProgress::AtLevel(*options.level).Store();
    }
    // Only the player's own runs upload: the tools above play in directories of their own.
    std::unique_ptr<AnalyticsUploader> uploader = StartAnalyticsUpload(options.analyticsUrl);
    // Finishes the upload however the play ends, on a return or when an exception passes through.
    // It refers to the uploader, so it must be declared after it and destroyed first.
    struct Finish {
        std::unique_ptr<AnalyticsUploader>& uploader;
        ~Finish() { FinishAnalyticsUpload(std::move(uploader)); }
    } finish{uploader};

    if (window) {
        // Only a display failure falls back to headless; other exceptions go on to main. By then
        // the window run's objects are gone, and PlayHeadless starts with a Runtime of its own.
        try {
            return PlayInWindow(options, visible);
        } catch (const DisplayError& error) {
            std::fprintf(stderr, "no window (%s): playing headless\n", error.what());
        }
    }

    return PlayHeadless(options);
}

} // namespace

int main(int argc, char** argv)
{
    // The game's data directory and window title are its own name's, whatever the executable is called.
    Engine::Application::SetName("splitrail");
    // Whatever a data file makes a step throw outside the frame loop's containment ends here, as one line
    // after what was already printed.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "splitrail: %s\n", error.what());
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "splitrail: an unknown failure\n");
    }
    // Reached only after an exception; otherwise Run's result has already become the exit code.
    return 1;
}
