/*
 * Times how long the desktop host takes over each frame while an AutoplaySession plays. RunIfAsked
 * looks for the flag, parses the options and calls Run, which moves the stored settings to a
 * scratch directory, loads the scene and collects one duration per host callback. The durations
 * are sorted only after the run, for the percentiles. The scratch directory has to be in place
 * before anything is stored, and has to outlive the host and the session.
 */
#include "app/BenchFrames.hpp"

#include "app/PlayLevel.hpp"
#include "game/AutoplaySession.hpp"
#include "game/LevelProgress.hpp"
#include "host/desktop/DesktopHost.hpp"
#include "platform/core/Application.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace Engine;

namespace {

constexpr std::string_view Flag = "--bench-frames";

// What the options leave unset keeps these values. The frame count has no usable default, which is
// why its option is required.
struct Options {
    int frames = 0;
    int level = 1;
    int width = 540;
    int height = 960;
    int samples = DesktopHost::AutoSamples;
    std::string assets;
};

// A plain scan ahead of the real parsing, so that other command lines pass by untouched. It
// accepts both "--bench-frames 300" and "--bench-frames=300".
bool Asked(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == Flag || arg.starts_with(std::string(Flag) + "=")) {
            return true;
        }
    }
    return false;
}

/// The frame time below which that share of the frames fall (nearest rank), in milliseconds.
double Percentile(const std::vector<double>& sorted, double share)
{
    // With 5 frames a share of 0.5 gives ceil(2.5) = 3, the third shortest, at index 2. The lower
    // bound of 1 keeps the subtraction from wrapping below zero. The list must be sorted and not
    // empty.
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1] * 1e3;
}

/// Stored settings stay open on the directory until closed: closed, then the directory goes.
class ScratchData {
public:
    // The process id in the name keeps two benchmarks running at the same time out of each other's
    // directory.
    ScratchData()
        : path_(std::filesystem::temp_directory_path() / fmt::format("splitrail-bench-{}", ::getpid()))
    {
        std::filesystem::create_directories(path_);
    }
    // A copy would remove the directory while the other object still uses it.
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    ~ScratchData()
    {
        StoredSettings::Close();
        // Removal reports through an error code because a destructor must not throw; a leftover
        // directory doesn't fail the benchmark.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

int Run(const Options& options)
{
    // A data directory of its own: the benchmark never moves the player's progress.
    const ScratchData data;
    // The order matters: a store that is already open is closed before the path changes, and only
    // then are settings deleted and the level stored. Deleting first could hit the player's own
    // settings.
    StoredSettings::Close();
    Application::SetPersistentDataPath(data.Path());
    StoredSettings::DeleteAll();
    LevelProgress::AtLevel(options.level).Store();

    Runtime runtime;
    DesktopHost host(options.width, options.height, "splitrail", true, options.samples);
    host.SetLetterboxed(true);
    if (!LoadSceneList() || !LoadFirstScene()) {
        return 1;
    }
    // A level that ends starts over at once, so that every frame is one of play.
    AutoplaySession::Settings settings;
    settings.retryAfterSeconds = 0.0f;
    AutoplaySession session(std::move(settings));
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(options.frames));
    // The first tick runs before the clock starts, so its cost stays out of the first sample.
    session.Tick();
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    host.Run(runtime, [&] {
        const auto now = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(now - last).count());
        // Taken before the tick, so the bot's work counts towards the next sample and no time
        // falls between two samples.
        last = now;
        session.Tick();
        // The callback that records the last wanted sample returns false, which ends the run.
        return static_cast<int>(seconds.size()) < options.frames;
    });
    // The samples join end to end, so this is their sum: 300 of them in 5 seconds make 60 fps.
    const double total = std::chrono::duration<double>(last - start).count();
    std::sort(seconds.begin(), seconds.end());
    const std::string sampling =
        host.Samples() > 0 ? fmt::format("{} samples per pixel", host.Samples()) : "no multisampling";
    std::printf("bench-frames: %zu frames of level %d at %d x %d, %s, %s\n", seconds.size(), options.level,
                host.PixelWidth(), host.PixelHeight(), host.Renderer().c_str(), sampling.c_str());
    if (!seconds.empty()) {
        std::printf("frame ms: p50 %.2f, p90 %.2f, p99 %.2f, max %.2f; %.1f fps\n", Percentile(seconds, 0.5),
                    Percentile(seconds, 0.9), Percentile(seconds, 0.99), seconds.back() * 1e3,
                    static_cast<double>(seconds.size()) / total);
    }
    return 0;
}

} // namespace

std::optional<int> BenchFrames::RunIfAsked(int argc, char** argv)
{
    if (!Asked(argc, argv)) {
        return std::nullopt;
    }
    CLI::App app{"splitrail --bench-frames: draws frames of a level offscreen, the bot playing, and prints "
                 "how long they took."};
    Options options;
    app.add_option(std::string(Flag), options.frames, "Frames to draw")
        ->required()
        ->check(CLI::PositiveNumber);
    app.add_option("--level", options.level, "The level to play")->check(CLI::PositiveNumber);
    app.add_option("--width", options.width, "Width in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--height", options.height, "Height in pixels")->check(CLI::Range(16, 8192));
    app.add_option("--samples", options.samples,
                   "Samples per pixel; -1 (default): 4 on hardware GL, none on software GL")
        ->check(CLI::Range(-1, 16));
    app.add_option("--assets", options.assets,
                   "Directory of the game's data (default: the installed assets)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Asking for help also arrives here as a ParseError; exit prints the fitting text and
        // returns the exit code.
        return app.exit(error);
    }
    if (!options.assets.empty()) {
        Resources::SetAssetsDirectory(options.assets);
    }
    // Turns an exception from the set-up or the run into a line on stderr and exit code 1. By then
    // Run's locals are unwound, so the scratch directory is already gone.
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench-frames: %s\n", error.what());
        return 1;
    }
}
