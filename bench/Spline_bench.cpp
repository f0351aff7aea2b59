#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/spline/Spline.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Engine;

namespace {

// A winding track of `nodes` nodes, about 2 units apart.
Spline& MakeTrack(int nodes)
{
    auto& spline = GameObject::Create("Track").AddComponent<Spline>();
    for (int i = 0; i < nodes; ++i) {
        const float z = 2.0f * static_cast<float>(i);
        spline.nodes.push_back({3.0f * std::sin(z * 0.15f), 0.5f * std::sin(z * 0.05f), z});
    }
    return spline;
}

// One sample at a distance that moves along the curve each iteration, for curves of growing size: the
// table lookup makes the cost grow with the logarithm of the node count.
void BM_SplineSample(benchmark::State& state)
{
    Runtime runtime;
    Spline& spline = MakeTrack(static_cast<int>(state.range(0)));
    const float length = spline.Length();
    float distance = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.Sample(distance));
        distance += 0.37f;
        if (distance > length) {
            distance -= length;
        }
    }
}
BENCHMARK(BM_SplineSample)->Arg(8)->Arg(64)->Arg(512)->Arg(4096);

// The same without the object's transform: the curve's own share of a sample.
void BM_SplineSampleLocal(benchmark::State& state)
{
    Runtime runtime;
    Spline& spline = MakeTrack(static_cast<int>(state.range(0)));
    const float length = spline.Length();
    float distance = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(spline.SampleLocal(distance));
        distance += 0.37f;
        if (distance > length) {
            distance -= length;
        }
    }
}
BENCHMARK(BM_SplineSampleLocal)->Arg(64);

// Peer: the cheapest possible "sample", a blend between two points and a look rotation.
void BM_SplinePeerLerpAndLook(benchmark::State& state)
{
    const Vector3 from{0, 0, 0};
    const Vector3 to{1, 0.5f, 10};
    float t = 0;
    for (auto _ : state) {
        const Vector3 point = Vector3::LerpUnclamped(from, to, t);
        benchmark::DoNotOptimize(point);
        benchmark::DoNotOptimize(Quaternion::LookRotation(to - from));
        t = t > 1.0f ? 0.0f : t + 0.001f;
    }
}
BENCHMARK(BM_SplinePeerLerpAndLook);

// Building the table once, for a 512-node curve.
void BM_SplineRebuild(benchmark::State& state)
{
    Runtime runtime;
    Spline& spline = MakeTrack(512);
    for (auto _ : state) {
        spline.Rebuild();
        benchmark::DoNotOptimize(spline.Length());
    }
}
BENCHMARK(BM_SplineRebuild);

} // namespace
