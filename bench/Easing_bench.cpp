#include "kelvane/math/Easer.hpp"
#include "kelvane/math/Easing.hpp"

#include <benchmark/benchmark.h>

#include <array>

using Kelvane::Easer;
using Kelvane::Easing::EaseType;
namespace Easing = Kelvane::Easing;

namespace {

// 64 progress values across 0..1 so that every branch of the piecewise curves is taken.
std::array<float, 64> Progress()
{
    std::array<float, 64> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<float>(i) / static_cast<float>(values.size() - 1);
    }
    return values;
}

} // namespace

// One curve by type over the progress values: the per-frame cost of one eased property.
static void BM_EasingCurve(benchmark::State& state)
{
    const auto type = static_cast<EaseType>(state.range(0));
    const auto progress = Progress();
    for (auto _ : state) {
        for (float p : progress) {
            benchmark::DoNotOptimize(Easing::Interpolate(p, type));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(progress.size()));
}
BENCHMARK(BM_EasingCurve)->DenseRange(0, 30)->ArgName("type");

// Every curve at every progress value in one pass.
static void BM_EasingAllCurves(benchmark::State& state)
{
    const auto progress = Progress();
    for (auto _ : state) {
        for (int type = 0; type <= 30; ++type) {
            for (float p : progress) {
                benchmark::DoNotOptimize(Easing::Interpolate(p, static_cast<EaseType>(type)));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 31 * static_cast<long>(progress.size()));
}
BENCHMARK(BM_EasingAllCurves);

// The time-driven form, as a component easing a value by each frame's time.
static void BM_EasingTimeDriven(benchmark::State& state)
{
    float time = 0.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            Easing::Interpolate(time, 2.0f, 1.0f / 60.0f, false, EaseType::CubicEaseInOut));
        if (time >= 1.0f) {
            time = 0.0f;
        }
    }
}
BENCHMARK(BM_EasingTimeDriven);

// One Easer step per frame, restarted when it finishes; compare with the time-driven form above.
static void BM_EaserUpdate(benchmark::State& state)
{
    Easer easer;
    easer.SetDuration(2.0f);
    easer.SetEaseType(static_cast<EaseType>(state.range(0)));
    for (auto _ : state) {
        if (!easer.Update(1.0f / 60.0f)) {
            easer.Reset();
        }
        benchmark::DoNotOptimize(easer.InterpolatedValue());
    }
}
BENCHMARK(BM_EaserUpdate)
    ->Arg(static_cast<int>(EaseType::Linear))
    ->Arg(static_cast<int>(EaseType::CubicEaseInOut))
    ->Arg(static_cast<int>(EaseType::ElasticEaseInOut))
    ->Arg(static_cast<int>(EaseType::BounceEaseInOut))
    ->ArgName("type");
