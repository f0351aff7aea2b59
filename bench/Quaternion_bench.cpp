#include "platform/math/Quaternion.hpp"

#include <benchmark/benchmark.h>

using Engine::Quaternion;

// Composing two rotations: the cost a transform hierarchy pays per child per frame.
static void BM_QuaternionMultiply(benchmark::State& state)
{
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(-40, 5, 60);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(a * b);
    }
}
BENCHMARK(BM_QuaternionMultiply);

// Spherical blend against the normalised linear blend it is usually swapped for.
static void BM_QuaternionSlerp(benchmark::State& state)
{
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(-40, 100, 60);
    float t = 0.37f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(Quaternion::Slerp(a, b, t));
    }
}
BENCHMARK(BM_QuaternionSlerp);

static void BM_QuaternionLerp(benchmark::State& state)
{
    Quaternion a = Quaternion::Euler(10, 20, 30);
    Quaternion b = Quaternion::Euler(-40, 100, 60);
    float t = 0.37f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(Quaternion::Lerp(a, b, t));
    }
}
BENCHMARK(BM_QuaternionLerp);

// Euler angles in and out: what setting and reading a transform's angles costs.
static void BM_QuaternionEuler(benchmark::State& state)
{
    float y = 33.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(Quaternion::Euler(12.0f, y, -7.0f));
    }
}
BENCHMARK(BM_QuaternionEuler);

static void BM_QuaternionEulerAngles(benchmark::State& state)
{
    Quaternion q = Quaternion::Euler(12, 33, -7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(q.EulerAngles());
    }
}
BENCHMARK(BM_QuaternionEulerAngles);
