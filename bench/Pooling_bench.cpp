#include "kelvane/pooling/PoolingManager.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/Instantiate.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Engine;
using Kelvane::PoolingManager;

namespace {

// A 20-object template in a storage scene: a root and 19 children, each drawn by a mesh renderer.
GameObject& BuildCrate(Scene& storage)
{
    GameObject& root = storage.CreateGameObject("Crate");
    root.AddComponent<MeshRenderer>();
    for (int i = 1; i < 20; ++i) {
        GameObject& part = storage.CreateGameObject("Part" + std::to_string(i));
        part.transform().SetParent(&root.transform(), false);
        part.transform().SetLocalPosition({0, static_cast<float>(i), 0});
        part.AddComponent<MeshRenderer>();
    }
    return root;
}

// Peer of the next one: a hand-out from the template's pool and the release, through the manager.
void BM_PoolHandOutAndRelease20Objects(benchmark::State& state)
{
    Runtime runtime;
    Scene storage("Templates", false);
    GameObject& crate = BuildCrate(storage);
    PoolingManager& manager = PoolingManager::Instance();
    manager.CreatePool(crate, 1, 1, false);
    for (auto _ : state) {
        auto member = manager.GetObject(crate, {1, 2, 3}, Quaternion::Identity());
        benchmark::DoNotOptimize(manager.ReleaseObject(member));
    }
}
BENCHMARK(BM_PoolHandOutAndRelease20Objects);

// The same life without a pool: a copy made and freed each time.
void BM_InstantiateAndDestroy20Objects(benchmark::State& state)
{
    Runtime runtime;
    Scene storage("Templates", false);
    GameObject& crate = BuildCrate(storage);
    for (auto _ : state) {
        GameObject& copy = Instantiate(crate, {1, 2, 3}, Quaternion::Identity());
        runtime.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_InstantiateAndDestroy20Objects);

// A release queue of `count` entries: none due (far ahead), or all due (one carried out per frame, the
// queue refilled outside the timing when it runs dry). Items are frames.
void RunFramesWithQueue(benchmark::State& state, int count, bool due)
{
    Runtime runtime;
    Scene storage("Templates", false);
    GameObject& shot = storage.CreateGameObject("Shot");
    PoolingManager& manager = PoolingManager::Instance();
    Kelvane::ObjectPool& pool = *manager.CreatePool(shot, count, count, false);
    std::vector<PoolingManager::Member> members;
    const auto refill = [&] {
        members.clear();
        for (int i = 0; i < count; ++i) {
            members.push_back(pool.GetObject());
            const float offset = static_cast<float>(i) * 0.01f;
            manager.QueueObjectRelease(members.back(), due ? -1000.0f + offset : 1.0e6f + offset);
        }
    };
    refill();
    for (auto _ : state) {
        if (due && manager.ObjectsToRelease().empty()) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        runtime.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameWithEmptyReleaseQueue(benchmark::State& state)
{
    RunFramesWithQueue(state, 0, false);
}
BENCHMARK(BM_FrameWithEmptyReleaseQueue);

void BM_FrameWith10000QueuedReleasesNoneDue(benchmark::State& state)
{
    RunFramesWithQueue(state, 10000, false);
}
BENCHMARK(BM_FrameWith10000QueuedReleasesNoneDue);

void BM_FrameWith10000QueuedReleasesAllDue(benchmark::State& state)
{
    RunFramesWithQueue(state, 10000, true);
}
BENCHMARK(BM_FrameWith10000QueuedReleasesAllDue);

} // namespace
