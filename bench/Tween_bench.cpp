#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/render/Material.hpp"
#include "platform/tween/Tween.hpp"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace {

// A whole frame of an otherwise empty scene with `count` endless tweens running: a third each of colour,
// scale and rotation tweens, in the normal phase. Peer: the same frame with no tweens.
void RunFrames(benchmark::State& state, int count)
{
    Runtime runtime;
    Material& material = Material::Create();
    for (int i = 0; i < count; ++i) {
        Transform& target = GameObject::Create("Target").transform();
        switch (i % 3) {
        case 0:
            Tween::Color(material, "_Color", Color::Red(), 0.5f).SetLoops(-1, LoopType::Yoyo);
            break;
        case 1:
            Tween::LocalScale(target, {2, 2, 2}, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
            break;
        default:
            Tween::LocalRotateBy(target, {0, 360, 0}, 1.0f)
                .SetEase(Ease::Linear)
                .SetLoops(-1, LoopType::Incremental);
            break;
        }
    }
    runtime.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        runtime.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_FrameWith100Tweens(benchmark::State& state)
{
    RunFrames(state, 100);
}
BENCHMARK(BM_FrameWith100Tweens);

void BM_FrameWith1000Tweens(benchmark::State& state)
{
    RunFrames(state, 1000);
}
BENCHMARK(BM_FrameWith1000Tweens);

void BM_FramePeerWithoutTweens(benchmark::State& state)
{
    RunFrames(state, 0);
}
BENCHMARK(BM_FramePeerWithoutTweens);

// Making one tween and letting it finish: the cost of a short-lived tween such as a gate's flash.
void BM_TweenCreateAndComplete(benchmark::State& state)
{
    Runtime runtime;
    Transform& target = GameObject::Create("Target").transform();
    for (auto _ : state) {
        Tween::LocalScale(target, {2, 2, 2}, 0.01f);
        runtime.Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_TweenCreateAndComplete);

} // namespace
