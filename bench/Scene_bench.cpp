/*
 * Measures what it costs to parse, build, load, copy and free trees of game objects, from JSON
 * text up to a whole scene load. One tree builder feeds nearly all the runs: its output is written
 * out as a scene file, built directly as a baseline, or used as the template to copy. Fixtures put
 * the files in a temporary directory and point the global assets directory and scene list at them,
 * so a runtime and a fixture must exist before a load by relative path. Setup stays outside the
 * timed loops, or between a timing pause and resume.
 */
#include "AllocationCounter.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/scene/CopyPool.hpp"
#include "platform/scene/Instantiate.hpp"
#include "platform/scene/SceneFile.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/Resources.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Engine;

namespace {

// Sample component with one field of each of several kinds (number, vector, string, object
// reference, array, event), so that reading and copying meet more than plain numbers.
class SceneBenchPiece : public Behaviour {
public:
    float speed = 1;
    Vector3 offset;
    std::string label;
    Ref<GameObject> next;
    std::vector<float> weights;
    SceneEvent<> OnHit;

    void Hit() {}

    template <class V> void Reflect(V& v)
    {
        v("speed", speed);
        v("offset", offset);
        v("label", label);
        v("next", next);
        v("weights", weights);
        v("OnHit", OnHit);
        // The event listeners are bound by this string, so it must match the name BuildTrees
        // passes to AddPersistentListener.
        v.Method("Hit", &SceneBenchPiece::Hit);
    }
};

} // namespace

SPLITRAIL_COMPONENT(SceneBenchPiece)

namespace {

// Trees of `width` roots with `depth` - 1 children each; every object carries one piece pointing at its
// root, and every root's event calls its last child.
std::vector<GameObject*> BuildTrees(Scene& scene, int width, int depth)
{
    std::vector<GameObject*> roots;
    for (int i = 0; i < width; ++i) {
        GameObject& root = scene.CreateGameObject("Row" + std::to_string(i));
        GameObject* last = &root;
        for (int j = 0; j < depth; ++j) {
            // The root takes the place of piece 0, so a tree has `depth` objects in all: width 100
            // and depth 10 give 1,000. `depth` must be at least 1, or the root gets no piece for
            // the listener step below.
            GameObject& object = j == 0 ? root : scene.CreateGameObject("Piece" + std::to_string(j));
            if (j > 0) {
                object.transform().SetParent(&root.transform(), false);
                object.transform().SetLocalPosition({0, 0, static_cast<float>(j)});
            }
            auto& piece = object.AddComponent<SceneBenchPiece>();
            piece.speed = 0.5f + static_cast<float>(j);
            piece.offset = {1, 2, 3};
            piece.label = "piece";
            piece.next = &root;
            piece.weights = {0.1f, 0.2f, 0.3f, 0.4f};
            last = &object;
        }
        // Done after the inner loop because the target piece must exist first; with a depth of 1
        // the root's event calls its own piece.
        root.GetComponent<SceneBenchPiece>()->OnHit.AddPersistentListener(
            last->GetComponent<SceneBenchPiece>(), "Hit");
        roots.push_back(&root);
    }
    return roots;
}

// A scratch assets directory holding scenes/Bench.json with 1,000 objects.
class BenchAssets {
public:
    BenchAssets()
    {
        Scene storage("Build", false);
        text = SceneFile::Write(BuildTrees(storage, 100, 10));
        // An output stream does not create missing folders, so this comes first. The stream on the
        // next line is a temporary, closed at the end of its statement, so the file is complete
        // before a load reads it.
        std::filesystem::create_directories(directory / "scenes");
        std::ofstream(directory / "scenes" / "Bench.json") << text;
        Resources::SetAssetsDirectory(directory);
    }
    ~BenchAssets()
    {
        // Reset before the removal, so the global setting does not go on naming a deleted folder.
        Resources::SetAssetsDirectory({});
        std::filesystem::remove_all(directory);
    }

    // The process id keeps parallel runs apart. Within one process every instance shares the path,
    // so two must not be alive at once: the first destroyed would delete the other's files.
    std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("splitrail-scene-bench-" + std::to_string(::getpid()));
    std::string text;
};

// Baseline: only parsing the same text.
void BM_ParseJson1000Objects(benchmark::State& state)
{
    Runtime runtime;
    BenchAssets assets;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(assets.text));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(assets.text.size()));
}
BENCHMARK(BM_ParseJson1000Objects)->Unit(benchmark::kMillisecond);

// Parse and build into a storage scene (no lifecycle), freed each time.
void BM_ReadSceneFile1000Objects(benchmark::State& state)
{
    Runtime runtime;
    BenchAssets assets;
    for (auto _ : state) {
        // Made inside the loop, so building and freeing the objects are both timed; the text is
        // already in memory.
        Scene storage("Read", false);
        benchmark::DoNotOptimize(SceneFile::Read("scenes/Bench.json", assets.text, storage).size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadSceneFile1000Objects)->Unit(benchmark::kMillisecond);

// The whole scene load: read the file, free the previous scene, move in and wake 1,000 objects.
void BM_LoadScene1000Objects(benchmark::State& state)
{
    Runtime runtime;
    BenchAssets assets;
    // A list of one entry, which is why the loop loads index 0.
    SceneManager::SetSceneList({"scenes/Bench.json"});
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneManager::LoadSceneNow(0));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadScene1000Objects)->Unit(benchmark::kMillisecond);

// Baseline: the same 100 objects built by hand in code.
void BM_Build100ObjectsInCode(benchmark::State& state)
{
    Runtime runtime;
    for (auto _ : state) {
        Scene storage("Build", false);
        benchmark::DoNotOptimize(BuildTrees(storage, 10, 10).size());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Build100ObjectsInCode)->Unit(benchmark::kMicrosecond);

// One call of Instantiate on a 100-object template; copies are freed outside the timing.
void BM_Instantiate100ObjectTemplate(benchmark::State& state)
{
    Runtime runtime;
    Scene storage("Templates", false);
    GameObject& level = storage.CreateGameObject("Level");
    // Nine rows of 11 objects plus the level itself make 100.
    for (GameObject* row : BuildTrees(storage, 9, 11)) {
        row->transform().SetParent(&level.transform(), false);
    }
    std::vector<GameObject*> copies;
    for (auto _ : state) {
        copies.push_back(&Instantiate(level));
        // Freeing in batches of 64 pauses the clock once per 64 copies and bounds how many are
        // alive. After 100 iterations, 36 copies remain when the loop ends.
        if (copies.size() == 64) {
            state.PauseTiming();
            for (GameObject* copy : copies) {
                runtime.DestroyImmediate(*copy);
            }
            copies.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Instantiate100ObjectTemplate)->Unit(benchmark::kMicrosecond);

// A level's scenery: `count` copies of a 4-object tree placed under the level after each reload of a small
// scene, by a CopyPool (the copies kept from the load before) against Instantiate (made anew each load).
// Time and heap allocations of the placing alone.
class SceneryCopies {
public:
    SceneryCopies()
    {
        std::filesystem::create_directories(assets.directory / "scenes");
        std::ofstream(assets.directory / "scenes" / "Level.json") << R"({"objects": [{"name": "Level"}]})";
        SceneManager::SetSceneList({"scenes/Level.json"});
        original = BuildTrees(templates, 1, 4).front();
    }

    Transform& Reload()
    {
        SceneManager::LoadSceneNow(0);
        // Looked up afresh after each load, since the load replaces the scene; the returned
        // transform must not be used past the next reload.
        return runtime.ActiveScene().Find("Level")->transform();
    }

    std::vector<CopyPool::Pose> Poses(int count) const
    {
        std::vector<CopyPool::Pose> poses;
        for (int i = 0; i < count; ++i) {
            // Copy 10, for example, stands at x = 10, z = 2, turned 70 degrees about y.
            poses.push_back(
                {{static_cast<float>(i), 0, 2}, Quaternion::Euler(0, 7.0f * static_cast<float>(i), 0)});
        }
        return poses;
    }

    Runtime runtime;
    BenchAssets assets;
    Scene templates{"Templates", false};
    GameObject* original = nullptr;
};

void BM_PlaceCopiesFromPool(benchmark::State& state)
{
    SceneryCopies scenery;
    CopyPool pool(*scenery.original);
    const std::vector<CopyPool::Pose> poses = scenery.Poses(static_cast<int>(state.range(0)));
    // An untimed first placement, so the first timed one already follows a load in which the pool
    // made its copies.
    pool.Place(poses, scenery.Reload());
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Transform& level = scenery.Reload();
        // Read after the reload, so the reload's own allocations stay out of the count.
        const std::size_t before = AllocationCount();
        state.ResumeTiming();
        benchmark::DoNotOptimize(pool.Place(poses, level).size());
        allocations += AllocationCount() - before;
    }
    // Mean per iteration, where one iteration places all the poses: 200 copies of four objects.
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaceCopiesFromPool)->Arg(200)->Unit(benchmark::kMicrosecond);

void BM_PlaceCopiesByInstantiate(benchmark::State& state)
{
    SceneryCopies scenery;
    const std::vector<CopyPool::Pose> poses = scenery.Poses(static_cast<int>(state.range(0)));
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Transform& level = scenery.Reload();
        const std::size_t before = AllocationCount();
        state.ResumeTiming();
        for (const CopyPool::Pose& pose : poses) {
            // Each call copies the four-object tree under the new level, so 200 poses create 800
            // objects per iteration.
            benchmark::DoNotOptimize(&Instantiate(*scenery.original, pose.position, pose.rotation, &level));
        }
        allocations += AllocationCount() - before;
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlaceCopiesByInstantiate)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
