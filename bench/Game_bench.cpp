#include "AllocationCounter.hpp"
#include "game/AutoplaySession.hpp"
#include "game/LevelProgress.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/spline/Spline.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

using namespace Engine;

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;

void UseShippedAssets()
{
    Resources::SetAssetsDirectory(std::filesystem::path(SPLITRAIL_SOURCE_DIR) / "assets");
    Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "splitrail-bench");
    StoredSettings::DeleteAll();
}

int CountBelow(const Transform& transform)
{
    int count = 1;
    for (int i = 0; i < transform.ChildCount(); ++i) {
        count += CountBelow(transform.GetChild(i));
    }
    return count;
}

int CountObjects(const Scene& scene)
{
    int count = 0;
    for (const Transform* root : scene.Roots()) {
        count += CountBelow(*root);
    }
    return count;
}

/// A shipped level, loaded and past its first frame, the bot ready to play it.
struct LoadedLevel {
    explicit LoadedLevel(int level)
    {
        LevelProgress(level).Store();
        runtime = std::make_unique<Runtime>();
        SceneManager::LoadSceneList();
        SceneManager::LoadSceneNow(0);
        session = std::make_unique<AutoplaySession>(AutoplaySession::Settings{});
        session->Tick();
        Frame();
    }

    /// Copies of the level's rails and their supports beside the track, far from the runner: more still
    /// objects, the same movers.
    void AddStillCopies(int copies)
    {
        // The track lays them under itself when the level is built.
        const Transform& track = runtime->ActiveScene().FindFirstObjectByType<Spline>()->transform();
        for (const char* part : {"Rails", "Supports"}) {
            const Transform* original = track.Find(part);
            for (int i = 1; original && i <= copies; ++i) {
                Instantiate(original->gameObject(), original->Position() + Vector3{60.0f * i, 0, 0},
                            original->Rotation());
            }
        }
        Frame();
    }

    /// One frame of play; false once the level has ended.
    bool Frame()
    {
        const std::size_t before = AllocationCount();
        runtime->Frame(host.FrameSeconds());
        frameAllocations += AllocationCount() - before;
        session->Tick();
        return session->LevelsEnded() == 0;
    }

    // First: it gives the game its screen.
    HeadlessHost host;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<AutoplaySession> session;
    /// Heap allocations made inside the runtime's frames, the bot's thinking between them left out.
    std::size_t frameAllocations = 0;
};

// A whole shipped level played by the bot headless, frames of 1/60 s, after the load: simulated seconds
// per wall second, wall time and heap allocations per frame (all, and the game's frames alone without the
// bot's thinking between them; the frame the level ends in counts in both), and the cost per scene object
// and frame.
void WholeLevel(benchmark::State& state, bool drawn)
{
    UseShippedAssets();
    Application::SetDrawsFrames(drawn);
    double simulated = 0;
    double frames = 0;
    double objects = 0;
    double allocations = 0;
    double frameAllocations = 0;
    std::chrono::steady_clock::duration played{};
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<LoadedLevel>(static_cast<int>(state.range(0)));
        objects = CountObjects(level->runtime->ActiveScene());
        const double start = Time::GameTime();
        level->frameAllocations = 0;
        const std::size_t before = AllocationCount();
        const auto began = std::chrono::steady_clock::now();
        state.ResumeTiming();
        int count = 0;
        while (count < 60 * 90 && level->Frame()) {
            ++count;
        }
        state.PauseTiming();
        played += std::chrono::steady_clock::now() - began;
        allocations += static_cast<double>(AllocationCount() - before);
        frameAllocations += static_cast<double>(level->frameAllocations);
        simulated += Time::GameTime() - start;
        frames += count;
        level.reset();
        state.ResumeTiming();
    }
    const double seconds = std::chrono::duration<double>(played).count();
    state.counters["real_time_factor"] = simulated / seconds;
    state.counters["frame_us"] = seconds * 1e6 / frames;
    state.counters["ns_per_object_frame"] = seconds * 1e9 / (frames * objects);
    state.counters["objects"] = objects;
    state.counters["allocs_per_frame"] = allocations / frames;
    state.counters["game_allocs_per_frame"] = frameAllocations / frames;
    Application::SetDrawsFrames(true);
}

void BM_WholeLevelHeadless(benchmark::State& state)
{
    WholeLevel(state, true);
}
BENCHMARK(BM_WholeLevelHeadless)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

// The same in a process that draws nothing, as the level table's runs are: what only dresses the level
// (scenery, balloons, particles) is left out.
void BM_WholeLevelUndrawn(benchmark::State& state)
{
    WholeLevel(state, false);
}
BENCHMARK(BM_WholeLevelUndrawn)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

/// Level 1 with `copies` sets of its rails and supports, into the run: started, the feet on the rails.
std::unique_ptr<LoadedLevel> LevelInPlay(int copies)
{
    auto level = std::make_unique<LoadedLevel>(0);
    level->AddStillCopies(copies - 1);
    for (int i = 0; i < 120; ++i) {
        level->Frame();
    }
    return level;
}

// Frames of play in level 1 with 1, 2, 4 and 8 times its rails and supports: the cost of a frame should
// follow the few objects that move, not the many that stand still. Heap allocations per frame: all, and
// the game's frames alone.
void BM_LevelFrameStillObjects(benchmark::State& state)
{
    UseShippedAssets();
    const int copies = static_cast<int>(state.range(0));
    auto level = LevelInPlay(copies);
    const double objects = CountObjects(level->runtime->ActiveScene());
    // A level lasts about 30 s; play is restarted well before its end, so every frame measured is one of
    // play.
    int played = 0;
    std::size_t allocations = 0;
    std::size_t frameAllocations = 0;
    level->frameAllocations = 0;
    std::size_t before = AllocationCount();
    for (auto _ : state) {
        if (++played == 1200) {
            state.PauseTiming();
            allocations += AllocationCount() - before;
            frameAllocations += level->frameAllocations;
            level.reset();
            level = LevelInPlay(copies);
            level->frameAllocations = 0;
            played = 0;
            before = AllocationCount();
            state.ResumeTiming();
        }
        level->Frame();
    }
    allocations += AllocationCount() - before;
    frameAllocations += level->frameAllocations;
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["objects"] = objects;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / iterations;
    state.counters["game_allocs_per_frame"] = static_cast<double>(frameAllocations) / iterations;
}
BENCHMARK(BM_LevelFrameStillObjects)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// From nothing to the first frame of scene 0: scene list, scene file, level template, instantiation.
void BM_StartToFirstFrame(benchmark::State& state)
{
    UseShippedAssets();
    for (auto _ : state) {
        Runtime runtime;
        SceneManager::LoadSceneList();
        SceneManager::LoadSceneNow(0);
        runtime.Frame(FrameSeconds);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

// A level's first frame, where its look dresses it, after a scene reload in the runtime that built that
// level's template and look before (as a retry or a replay of the level does): the goal is that this
// frame costs what any other does. Heap allocations of that frame alone.
void BM_LevelFirstFrame(benchmark::State& state)
{
    UseShippedAssets();
    LevelProgress(static_cast<int>(state.range(0))).Store();
    Runtime runtime;
    SceneManager::LoadSceneList();
    SceneManager::LoadSceneNow(0);
    runtime.Frame(FrameSeconds);
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SceneManager::LoadSceneNow(0);
        const std::size_t before = AllocationCount();
        state.ResumeTiming();
        runtime.Frame(FrameSeconds);
        state.PauseTiming();
        allocations += AllocationCount() - before;
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFirstFrame)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

// The same frame in a new runtime each time, after its first scene load: what a process that plays one
// level pays, the level's files read by the runtimes before.
void BM_LevelFirstFrameNewRuntime(benchmark::State& state)
{
    UseShippedAssets();
    LevelProgress(static_cast<int>(state.range(0))).Store();
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto runtime = std::make_unique<Runtime>();
        SceneManager::LoadSceneList();
        SceneManager::LoadSceneNow(0);
        const std::size_t before = AllocationCount();
        state.ResumeTiming();
        runtime->Frame(FrameSeconds);
        state.PauseTiming();
        allocations += AllocationCount() - before;
        runtime.reset();
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LevelFirstFrameNewRuntime)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

// Scene 0 loaded again in the runtime that loaded it before (the level's reload after a win or a retry):
// the old level freed, the scene copied, the level built. Heap allocations of the load alone.
void BM_SceneReload(benchmark::State& state)
{
    UseShippedAssets();
    LevelProgress(static_cast<int>(state.range(0))).Store();
    Runtime runtime;
    SceneManager::LoadSceneList();
    SceneManager::LoadSceneNow(0);
    runtime.Frame(FrameSeconds);
    std::size_t allocations = 0;
    for (auto _ : state) {
        const std::size_t before = AllocationCount();
        SceneManager::LoadSceneNow(0);
        allocations += AllocationCount() - before;
        state.PauseTiming();
        runtime.Frame(FrameSeconds);
        state.ResumeTiming();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SceneReload)->Arg(0)->Arg(9)->Unit(benchmark::kMicrosecond);

// A whole level as a process playing level after level plays it: the scene reloaded in the same
// runtime, the level's first frame, then the bot's play to the end, all timed. Simulated seconds per
// wall second, the share of the wall time spent before the first frame of play (load and first
// frame), and the simulated seconds of one level.
void BM_WholeLevelWithLoad(benchmark::State& state)
{
    UseShippedAssets();
    const int level = static_cast<int>(state.range(0));
    HeadlessHost host;
    Runtime runtime;
    SceneManager::LoadSceneList();
    LevelProgress(level).Store();
    SceneManager::LoadSceneNow(0);
    runtime.Frame(host.FrameSeconds());
    double simulated = 0;
    std::chrono::steady_clock::duration played{};
    std::chrono::steady_clock::duration loading{};
    for (auto _ : state) {
        state.PauseTiming();
        LevelProgress(level).Store();
        AutoplaySession session(AutoplaySession::Settings{});
        const auto began = std::chrono::steady_clock::now();
        state.ResumeTiming();
        SceneManager::LoadSceneNow(0);
        const double start = Time::GameTime();
        session.Tick();
        runtime.Frame(host.FrameSeconds());
        session.Tick();
        const auto loaded = std::chrono::steady_clock::now();
        for (int count = 0; count < 60 * 90 && session.LevelsEnded() == 0; ++count) {
            runtime.Frame(host.FrameSeconds());
            session.Tick();
        }
        state.PauseTiming();
        const auto ended = std::chrono::steady_clock::now();
        played += ended - began;
        loading += loaded - began;
        simulated += Time::GameTime() - start;
        state.ResumeTiming();
    }
    const double seconds = std::chrono::duration<double>(played).count();
    state.counters["real_time_factor"] = simulated / seconds;
    state.counters["load_share"] = std::chrono::duration<double>(loading).count() / seconds;
    // Against the processor time of the benchmark's own figures, which a busy machine does not stretch.
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLevelWithLoad)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

} // namespace
