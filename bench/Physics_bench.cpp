#include "platform/loop/Runtime.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Overlap.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

// The trigger step over n colliders of about unit size, scattered at a density that gives each a few
// neighbours, half of them triggers. Every step the moving ones (a tenth of them, or two as in a level
// where only the runner's legs move) take a small random step, so contacts start and stop. Three ways
// to find who starts and stops touching, all with the same exact shape tests:
//   PhysicsWorld  - the engine's service (box tree, pair cache, only changed pairs re-tested; moved
//                   transforms tell it which colliders to re-read, so still ones cost nothing);
//   AllPairs      - every pair's bounds, then the shape test;
//   BulletDbvt    - Bullet's dynamic AABB tree broad phase and pair cache, told which colliders moved,
//                   then the shape test on every cached pair.
// The last two diff the sorted touching pairs against the previous step to get the starts and stops.
namespace {

using namespace Engine;

struct Scene {
    Scene(int count, int movers)
    {
        const int every = std::max(1, count / std::max(1, movers));
        std::mt19937 random(1);
        const float side = 2.2f * std::cbrt(static_cast<float>(count));
        std::uniform_real_distribution<float> position(0, side);
        std::uniform_real_distribution<float> angle(0, 360);
        std::uniform_real_distribution<float> size(0.4f, 1.4f);
        for (int i = 0; i < count; ++i) {
            GameObject& object = GameObject::Create("collider");
            object.transform().SetPosition({position(random), position(random), position(random)});
            object.transform().SetEulerAngles({angle(random), angle(random), angle(random)});
            Collider* collider = nullptr;
            if (i % 3 == 0) {
                auto& box = object.AddComponent<BoxCollider>();
                box.SetSize({size(random), size(random), size(random)});
                collider = &box;
            } else if (i % 3 == 1) {
                auto& ball = object.AddComponent<SphereCollider>();
                ball.SetRadius(size(random) * 0.5f);
                collider = &ball;
            } else {
                auto& capsule = object.AddComponent<CapsuleCollider>();
                capsule.SetRadius(size(random) * 0.3f);
                capsule.SetHeight(size(random) * 1.5f);
                collider = &capsule;
            }
            collider->SetIsTrigger(i % 2 == 0);
            colliders.push_back(collider);
            if (i % every == 0 && static_cast<int>(moving.size()) < movers) {
                moving.push_back(i);
            }
        }
        std::uniform_real_distribution<float> walk(-0.08f, 0.08f);
        for (auto& step : steps) {
            step = {walk(random), walk(random), walk(random)};
        }
    }

    /// Moves the moving tenth; the same walk back and forth keeps the scene's density.
    void Move()
    {
        const float sign = (tick / 64) % 2 == 0 ? 1.0f : -1.0f;
        for (std::size_t k = 0; k < moving.size(); ++k) {
            Transform& t = colliders[static_cast<std::size_t>(moving[k])]->transform();
            t.SetPosition(t.Position() + steps[(k + tick) % steps.size()] * sign);
        }
        ++tick;
    }

    std::vector<Collider*> colliders;
    std::vector<int> moving;
    std::vector<Vector3> steps = std::vector<Vector3>(256);
    std::size_t tick = 0;
};

std::uint64_t Key(std::size_t a, std::size_t b)
{
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

/// Starts and stops between two sorted lists of touching pairs.
struct Diff {
    std::vector<std::uint64_t> previous;
    std::vector<std::uint64_t> current;
    std::vector<std::uint64_t> changes;

    void Finish()
    {
        std::sort(current.begin(), current.end());
        changes.clear();
        std::set_symmetric_difference(previous.begin(), previous.end(), current.begin(), current.end(),
                                      std::back_inserter(changes));
        previous.swap(current);
        current.clear();
    }
};

/// The pairs touching after the first step, the same for every method: they agree on the work.
void Report(benchmark::State& state, std::size_t touchingAtStart)
{
    state.counters["touching"] = static_cast<double>(touchingAtStart);
}

void BM_TriggerStep_PhysicsWorld(benchmark::State& state)
{
    Runtime runtime;
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PhysicsWorld& world = runtime.GetService<PhysicsWorld>();
    world.Step();
    Report(state, static_cast<std::size_t>(world.TouchingPairCount()));
    for (auto _ : state) {
        scene.Move();
        world.Step();
    }
}

void BM_TriggerStep_AllPairs(benchmark::State& state)
{
    Runtime runtime;
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::size_t n = scene.colliders.size();
    std::vector<WorldShape> shapes(n);
    Diff diff;
    auto step = [&] {
        for (std::size_t i = 0; i < n; ++i) {
            shapes[i] = scene.colliders[i]->GetWorldShape();
        }
        for (std::size_t a = 0; a < n; ++a) {
            const bool triggerA = scene.colliders[a]->IsTrigger();
            for (std::size_t b = a + 1; b < n; ++b) {
                if ((triggerA || scene.colliders[b]->IsTrigger()) &&
                    shapes[a].bounds.Overlaps(shapes[b].bounds) && Overlap::Test(shapes[a], shapes[b])) {
                    diff.current.push_back(Key(a, b));
                }
            }
        }
        diff.Finish();
    };
    step();
    Report(state, diff.previous.size());
    for (auto _ : state) {
        scene.Move();
        step();
    }
}

void BM_TriggerStep_BulletDbvt(benchmark::State& state)
{
    Runtime runtime;
    Scene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::size_t n = scene.colliders.size();
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    std::vector<WorldShape> shapes(n);
    std::vector<btBroadphaseProxy*> proxies(n);
    auto bt = [](Vector3 v) { return btVector3(v.x, v.y, v.z); };
    for (std::size_t i = 0; i < n; ++i) {
        shapes[i] = scene.colliders[i]->GetWorldShape();
        proxies[i] =
            broadphase.createProxy(bt(shapes[i].bounds.min), bt(shapes[i].bounds.max), BOX_SHAPE_PROXYTYPE,
                                   reinterpret_cast<void*>(i), 1, -1, &dispatcher);
    }
    Diff diff;
    auto step = [&] {
        for (const int index : scene.moving) {
            const auto i = static_cast<std::size_t>(index);
            shapes[i] = scene.colliders[i]->GetWorldShape();
            broadphase.setAabb(proxies[i], bt(shapes[i].bounds.min), bt(shapes[i].bounds.max), &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int k = 0; k < pairs.size(); ++k) {
            const auto a = reinterpret_cast<std::size_t>(pairs[k].m_pProxy0->m_clientObject);
            const auto b = reinterpret_cast<std::size_t>(pairs[k].m_pProxy1->m_clientObject);
            if ((scene.colliders[a]->IsTrigger() || scene.colliders[b]->IsTrigger()) &&
                Overlap::Test(shapes[a], shapes[b])) {
                diff.current.push_back(Key(a, b));
            }
        }
        diff.Finish();
    };
    step();
    Report(state, diff.previous.size());
    for (auto _ : state) {
        scene.Move();
        step();
    }
    for (btBroadphaseProxy* proxy : proxies) {
        broadphase.destroyProxy(proxy, &dispatcher);
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"colliders", "moving"})->Unit(benchmark::kMicrosecond);
    for (const int n : {100, 1000, 10000}) {
        b->Args({n, n / 10});
        b->Args({n, 2});
    }
}

} // namespace

BENCHMARK(BM_TriggerStep_PhysicsWorld)->Apply(Sizes);
BENCHMARK(BM_TriggerStep_AllPairs)->Apply(Sizes);
BENCHMARK(BM_TriggerStep_BulletDbvt)->Apply(Sizes);
