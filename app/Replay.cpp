/*
 * Plays a recording again and compares its end with the recorded one. ReplayRun loads the
 * recording, opens a clean data directory, restores the seed and level, and only then loads the
 * first scene, so that the scene starts from the recorded state. Drive then runs the frames on
 * whichever host was chosen, feeding in the input ahead of each frame while an AutoplaySession
 * that does not steer follows the score. The exit code rests on the result line and the runner's
 * exact position.
 */
#include "app/Replay.hpp"

#include "app/CleanDataDirectory.hpp"
#include "app/PlayLevel.hpp"
#include "app/RunRecording.hpp"
#include "game/AutoplaySession.hpp"
#include "game/LevelProgress.hpp"
#include "host/desktop/DesktopHost.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/Random.hpp"
#include "platform/ui/EventSystem.hpp"

#include <fmt/format.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <utility>

using namespace Engine;

namespace {

/// Feeds the recording in before every frame while a watching session scores the run.
template <class Host> void Drive(Host& host, Runtime& runtime, RunReplay& replay, AutoplaySession& session)
{
    // Input must be queued before the frame it belongs to. For 3 frames, that of frame 1 is queued
    // here and that of frames 2 and 3 by the callback, whose third call ends the run.
    EventSystem& events = runtime.GetService<EventSystem>();
    session.Tick();
    replay.QueueNextFrame(events);
    // The callback can stop the host only once a frame has run, so a recording of no frames must
    // not start it.
    if (replay.Frames() <= 0) {
        return;
    }
    int frames = 0;
    host.Run(runtime, [&] {
        session.Tick();
        if (++frames >= replay.Frames()) {
            return false;
        }
        replay.QueueNextFrame(events);
        return true;
    });
}

// Floats are printed in the shortest form that reads back to the same value, so positions
// differing only in the last bit still look different in a message.
std::string Place(Vector3 p)
{
    return fmt::format("[{}, {}, {}]", p.x, p.y, p.z);
}

} // namespace

int ReplayRun(const ReplayOptions& options)
{
    const std::unique_ptr<RunReplay> replay = RunReplay::Load(options.file);
    if (!replay) {
        return 1;
    }
    const RecordingHeader& header = replay->Header();
    // Has to be open before the level is stored below, since that write would otherwise go to the
    // player's own progress.
    const std::unique_ptr<CleanDataDirectory> clean = CleanDataDirectory::Open(options.dataDir);
    if (!clean) {
        return 1;
    }
    Random::InitState(header.seed);
    // The recorded level may exceed an int; larger values are held at INT_MAX before the cast.
    LevelProgress::AtLevel(static_cast<int>(std::min<long long>(header.level, INT_MAX))).Store();

    Runtime runtime;
    AutoplaySession::Settings settings;
    settings.steer = false;
    settings.onLevelEnd = [](const AutoplayOutcome& outcome) {
        std::printf("%s\n", Describe(outcome).c_str());
        std::fflush(stdout);
    };
    std::unique_ptr<DesktopHost> window;
    std::unique_ptr<HeadlessHost> headless;
    if (options.window) {
        window =
            std::make_unique<DesktopHost>(header.width, header.height, "splitrail replay", !options.visible);
        // The recorded frame length replaces the window's real timing, on which the run would
        // otherwise depend.
        window->SetFixedFrameSeconds(header.frameSeconds);
        window->SetLetterboxed(true);
    } else {
        headless = std::make_unique<HeadlessHost>(header.width, header.height, header.frameSeconds);
    }
    if (!LoadSceneList() || !LoadFirstScene()) {
        return 1;
    }
    AutoplaySession session(std::move(settings));
    if (window) {
        Drive(*window, runtime, *replay, session);
    } else {
        Drive(*headless, runtime, *replay, session);
    }
    if (window && !options.screenshot.empty()) {
        window->RenderOnce(runtime);
        if (!window->SaveScreenshot(options.screenshot)) {
            return 1;
        }
    }

    const std::string result = Describe(session.Current());
    const std::optional<Vector3> runner = RunnerPosition();
    std::printf("replayed %d pointer events over %d frames; the runner ends at %s\n", replay->EventCount(),
                replay->Frames(), runner ? Place(*runner).c_str() : "no runner");
    int code = 0;
    // A recording without a result or a runner skips that comparison. Both are checked even if the
    // first fails, so one replay reports both differences.
    if (replay->RecordedResult() && *replay->RecordedResult() != result) {
        std::fprintf(stderr, "splitrail: the replay ended otherwise than the recording: '%s'\n",
                     replay->RecordedResult()->c_str());
        code = 1;
    }
    // The same input on the same frames gives the same run, to the last bit of the runner's place.
    const auto same = [](Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    if (replay->RecordedRunner() && runner && !same(*replay->RecordedRunner(), *runner)) {
        std::fprintf(stderr, "splitrail: the runner ends elsewhere than in the recording: %s\n",
                     Place(*replay->RecordedRunner()).c_str());
        code = 1;
    }
    std::fflush(stderr);
    std::printf("%s\n", result.c_str());
    return code;
}
