#include "game/AutoplaySession.hpp"
#include "game/LevelProgress.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/Application.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace Engine;

namespace {

void UseShippedAssets()
{
    Resources::SetAssetsDirectory(std::filesystem::path(SPLITRAIL_SOURCE_DIR) / "assets");
    Application::SetPersistentDataPath(std::filesystem::temp_directory_path() / "splitrail-bench");
    StoredSettings::DeleteAll();
}

// A whole shipped level played by the bot headless, frames of 1/60 s: simulated seconds per wall second.
void BM_WholeLevelHeadless(benchmark::State& state)
{
    UseShippedAssets();
    double simulated = 0;
    for (auto _ : state) {
        LevelProgress(static_cast<int>(state.range(0))).Store();
        Runtime runtime;
        HeadlessHost host;
        SceneManager::LoadSceneList();
        SceneManager::LoadSceneNow(0);
        AutoplaySession session(AutoplaySession::Settings{});
        int frames = 0;
        session.Tick();
        host.Run(runtime, [&] {
            session.Tick();
            return ++frames < 60 * 90 && session.LevelsEnded() == 0;
        });
        simulated += Time::GameTime();
    }
    state.counters["simulated_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeLevelHeadless)->Arg(0)->Arg(9)->Unit(benchmark::kMillisecond);

// From nothing to the first frame of scene 0: scene list, scene file, level template, instantiation.
void BM_StartToFirstFrame(benchmark::State& state)
{
    UseShippedAssets();
    for (auto _ : state) {
        Runtime runtime;
        SceneManager::LoadSceneList();
        SceneManager::LoadSceneNow(0);
        runtime.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
